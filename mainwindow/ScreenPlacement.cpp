/*
 * Carries out the two placement rules. keptOnScreens keeps a frame where it is when a large enough
 * part of its title strip lies inside a single screen, and otherwise clamps the frame into the
 * first screen. boundOnScreens clamps one stored value against the bounding rectangle of all
 * screens, using 64-bit arithmetic.
 */
#include "ScreenPlacement.h"

#include <algorithm>

namespace {

// How much of the title strip must be on a screen to grab it there.
constexpr int titleStripHeight = 20;
// At least this much of the strip's width must be shown; a frame narrower than this needs only its
// own width.
constexpr int reachableWidth = 40;
// The extent taken when there are no screens: the largest a widget can be.
constexpr int largestExtent = (1 << 24) - 1;

}  // namespace

QPoint keptOnScreens(const QRect& frame, const QList<QRect>& screens)
{
    const QRect titleStrip(frame.topLeft(), QSize(frame.width(), titleStripHeight));
    const int needed = std::min(reachableWidth, frame.width());
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(titleStrip);
        // The strip must be shown within one screen; two partial pieces on neighbouring screens do
        // not count.
        if (shown.width() >= needed && shown.height() >= titleStripHeight)
            return frame.topLeft();
    }
    if (screens.isEmpty())
        return frame.topLeft();
    const QRect& main = screens.first();
    // With a main screen 0..1919 wide and a frame 800 wide at left 2000, min(2000, 1120) gives
    // 1120. When the frame is wider than the screen, the bound goes negative and max brings it
    // back to the screen's left edge, which keeps the top-left corner visible.
    const int left = std::max(main.left(), std::min(frame.left(), main.right() + 1 - frame.width()));
    const int top = std::max(main.top(), std::min(frame.top(), main.bottom() + 1 - frame.height()));
    return {left, top};
}

int boundOnScreens(WindowBound bound, qint32 stored, const QList<QRect>& screens, QSize around)
{
    QRect extent;
    // The union is the bounding rectangle of all screens, so gaps between screens fall inside it.
    for (const QRect& screen : screens)
        extent |= screen;
    if (extent.isEmpty())
        extent = QRect(0, 0, largestExtent, largestExtent);
    // The limits are worked in 64 bits so that, for example, left minus width cannot overflow an
    // int.
    const auto within = [stored](qint64 lowest, qint64 highest) {
        return int(std::clamp<qint64>(stored, lowest, highest));
    };
    switch (bound) {
    case WindowBound::Left: return within(qint64(extent.left()) - extent.width(), extent.right());
    case WindowBound::Top: return within(qint64(extent.top()) - extent.height(), extent.bottom());
    // max(0, ...) keeps the upper limit at or above the lower one, which std::clamp requires, even
    // when `around` is wider than the extent.
    case WindowBound::Width: return within(0, std::max(0, extent.width() - around.width()));
    case WindowBound::Height: return within(0, std::max(0, extent.height() - around.height()));
    }
    // Reached only for a value outside the four enumerators.
    return stored;
}
