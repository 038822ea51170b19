#pragma once

#include <QFlags>
#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Lays out a window's controls by edge locks: a control keeps its distance to
// each window edge it is locked to, stretches between two opposite locked edges,
// and keeps its size and its distance to the left (top) edge when locked to
// neither. Geometry is given in window coordinates against the window's design
// size, also for controls inside group boxes; add containers before their
// contents. The layout follows every resize of the window.
class LockedLayout : public QObject {
    Q_OBJECT
public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Locks, Lock)

    LockedLayout(QWidget* window, QSize designSize);

    // Places `control` at `geometry` (window coordinates at the design size).
    void add(QWidget* control, const QRect& geometry, Locks locks);
    // Lays every control out for the window's current size.
    void apply();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placement {
        QWidget* control;
        QRect geometry;
        Locks locks;
    };
    QRect geometryFor(const Placement& placement, QSize windowSize) const;
    void place(const Placement& placement) const;

    QWidget* window_;
    QSize designSize_;
    std::vector<Placement> placements_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LockedLayout::Locks)
