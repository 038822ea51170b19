#pragma once

#include <QColor>

// How the 3D view looks: the sky, the two lights, the lens and the fog. The
// values are kept as set; the renderer clamps them where it uses them.
// The defaults are the view's start look.
struct ViewLook {
    QColor sky{0, 0, 0};
    QColor ambientColor{255, 255, 255};
    QColor floodColor{255, 255, 255};
    int ambientLight = 30;  // brightness, per cent
    int floodLight = 90;    // brightness, per cent
    int fieldOfView = 45;   // vertical, degrees
    int fogStart = 0;
    bool fogVisible = false;
    int hither = 0;  // near plane distance
    int yon = 32767;  // far plane distance
    bool wireframe = false;

    bool operator==(const ViewLook&) const = default;
};
