#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window whose frame is `frame` goes so that the person can reach it
// on one of `screens` (their available areas): its own place when its title
// strip lies on a screen; otherwise the nearest place on the first screen
// (the main one) that shows its top-left corner and as much of it as fits.
// With no screens, its own place.
QPoint keptOnScreens(const QRect& frame, const QList<QRect>& screens);
