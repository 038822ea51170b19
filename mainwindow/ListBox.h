#pragma once

#include <QTreeWidget>

// A list of rows of text cells, one row selected at a time. Column 0 is shown
// over the whole width, a text too long for it shortened in the middle; the
// further columns are hidden and hold data that goes with the row (the object
// list keeps a file's absolute path in column 1).
// The selection's changes come as QTreeWidget::itemSelectionChanged.
class ListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListBox(int columnCount, QWidget* parent = nullptr);

    // Appends a row with `text` in column 0 and empty hidden cells.
    void AddRow(const QString& text);
    // The row last added; -1 before any.
    int LastIndex() const { return lastIndex_; }
    int ListCount() const;
    // The selected row; -1 when none.
    int ListIndex() const;
    void SetListIndex(int row);
    // The text of a cell; empty outside the list.
    QString Cell(int row, int column) const;
    // Out of the list: nothing.
    void SetCell(int row, int column, const QString& text);
    // The help tag shown over the row. Out of the list: nothing.
    void SetRowHelpTag(int row, const QString& text);
    bool Selected(int row) const;
    void SetSelected(int row, bool selected);
    // Removes a row, and the selection with it; later rows move up by one.
    // Out of the list: nothing.
    void RemoveRow(int row);

private:
    int lastIndex_ = -1;
};
