/*
 * Remembers each control's design geometry and locks, and places the control as soon as it is
 * added. All controls are placed again on every window resize that the event filter sees.
 * Positions are computed per axis in window coordinates and then shifted into the coordinates of
 * the control's own parent.
 */
#include "LockedLayout.h"

#include <QEvent>
#include <QWidget>

namespace {

// One axis: the start and length of a control that starts at `start` with
// `length` in a window of `designExtent`, now `extent`.
std::pair<int, int> placeOnAxis(int start, int length, int designExtent, int extent, bool lockStart,
                                bool lockEnd)
{
    // Example: design width 400, start 10 and length 100 give an end distance of 290. At width
    // 600, both locks give {10, 300}, an end lock alone gives {210, 100}, and a start lock alone
    // or no lock gives {10, 100}.
    const int endDistance = designExtent - (start + length);
    if (lockStart && lockEnd)
        return {start, extent - start - endDistance};
    if (lockEnd)
        return {extent - endDistance - length, length};
    return {start, length};
}

}  // namespace

LockedLayout::LockedLayout(QWidget* window, QSize designSize)
    : QObject(window), window_(window), designSize_(designSize)
{
    // As a child of the window, the layout is deleted along with it.
    window->installEventFilter(this);
}

void LockedLayout::add(QWidget* control, const QRect& geometry, Locks locks)
{
    placements_.push_back({control, geometry, locks});
    place(placements_.back());
}

QRect LockedLayout::geometryFor(const Placement& placement, QSize windowSize) const
{
    const QRect& g = placement.geometry;
    const auto [x, width] = placeOnAxis(g.x(), g.width(), designSize_.width(), windowSize.width(),
                                        placement.locks & Left, placement.locks & Right);
    const auto [y, height] = placeOnAxis(g.y(), g.height(), designSize_.height(), windowSize.height(),
                                         placement.locks & Top, placement.locks & Bottom);
    return QRect(x, y, width, height);
}

void LockedLayout::place(const Placement& placement) const
{
    QRect rect = geometryFor(placement, window_->size());
    // mapTo uses the parent's current position, which is why a container must be added, and so
    // placed, before its contents.
    if (QWidget* parent = placement.control->parentWidget(); parent && parent != window_)
        rect.translate(-parent->mapTo(window_, QPoint(0, 0)));
    placement.control->setGeometry(rect);
}

void LockedLayout::apply()
{
    for (const Placement& placement : placements_)
        place(placement);
}

bool LockedLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Resize)
        apply();
    // The resize is passed on, not consumed, so the window still handles it as usual.
    return QObject::eventFilter(watched, event);
}
