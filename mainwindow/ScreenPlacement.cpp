#include "ScreenPlacement.h"

#include <algorithm>

namespace {

// How much of the title strip must be on a screen to grab it there.
constexpr int titleStripHeight = 20;
constexpr int reachableWidth = 40;

}  // namespace

QPoint keptOnScreens(const QRect& frame, const QList<QRect>& screens)
{
    const QRect titleStrip(frame.topLeft(), QSize(frame.width(), titleStripHeight));
    const int needed = std::min(reachableWidth, frame.width());
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(titleStrip);
        if (shown.width() >= needed && shown.height() >= titleStripHeight)
            return frame.topLeft();
    }
    if (screens.isEmpty())
        return frame.topLeft();
    const QRect& main = screens.first();
    const int left = std::max(main.left(), std::min(frame.left(), main.right() + 1 - frame.width()));
    const int top = std::max(main.top(), std::min(frame.top(), main.bottom() + 1 - frame.height()));
    return {left, top};
}
