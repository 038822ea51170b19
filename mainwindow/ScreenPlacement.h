#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window whose frame is `frame` goes so that the person can reach it
// on one of `screens` (their available areas): its own place when its title
// strip lies on a screen; otherwise the nearest place on the first screen
// (the main one) that shows its top-left corner and as much of it as fits.
// With no screens, its own place.
QPoint keptOnScreens(const QRect& frame, const QList<QRect>& screens);

enum class WindowBound { Left, Top, Width, Height };

// A stored window bound (from a file a person may have edited) as `screens`
// (their available areas) can take it: a place at most one breadth of the
// screens' extent away from it, which keptOnScreens then brings within
// reach; a size that, with `around` added (what the window puts around the
// area its bounds measure), is no larger than that extent, and not negative.
// Any 32-bit value then leaves the window's geometry room to add its frame.
int boundOnScreens(WindowBound bound, qint32 stored, const QList<QRect>& screens, QSize around = QSize(0, 0));
