#pragma once

#include <QColor>
#include <QWidget>

// A flat box of one colour with a one-pixel black frame.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_{Qt::white};
};
