/*
 * Sets a QTreeWidget up as a flat list with one selected row and gives it accessors by plain row
 * and column numbers. Each accessor looks its row up with topLevelItem, which yields null out of
 * range, and then does nothing or returns an empty value. lastIndex_ changes only in AddRow.
 */
#include "ListBox.h"

#include <QHeaderView>

ListBox::ListBox(int columnCount, QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(columnCount);
    setHeaderHidden(true);
    // Column 0 stretches to fill the width; with the last section not stretching, the hidden
    // columns take none of it.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < columnCount; ++column)
        setColumnHidden(column, true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformRowHeights(true);
    // A long text keeps its start and its end.
    setTextElideMode(Qt::ElideMiddle);
}

void ListBox::AddRow(const QString& text)
{
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, text);
    // Not editable and never a parent, so no row gets an expansion arrow.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    // Rows are only appended, so the new one is always the last.
    lastIndex_ = topLevelItemCount() - 1;
}

int ListBox::ListCount() const { return topLevelItemCount(); }

int ListBox::ListIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Single selection leaves at most one item selected.
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ListBox::SetListIndex(int row)
{
    // An out-of-range row, -1 included, clears the selection instead.
    if (QTreeWidgetItem* item = topLevelItem(row))
        setCurrentItem(item);
    else
        clearSelection();
}

QString ListBox::Cell(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void ListBox::SetCell(int row, int column, const QString& text)
{
    // A column past columnCount is ignored, not written.
    if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0 && column < columnCount())
        item->setText(column, text);
}

void ListBox::SetRowHelpTag(int row, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setToolTip(0, text);
}

bool ListBox::Selected(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->isSelected();
}

void ListBox::SetSelected(int row, bool selected)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setSelected(selected);
}

void ListBox::RemoveRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // The selection goes with its row; no neighbour takes it over.
    if (item->isSelected() || item == currentItem())
        setCurrentItem(nullptr);
    // takeTopLevelItem only detaches the item; deleting it here frees it.
    delete takeTopLevelItem(row);
}
