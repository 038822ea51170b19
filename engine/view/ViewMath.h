#pragma once

#include "Matrix4.h"

#include <array>

class Element3D;
class QColor;
struct ViewLook;

// The arithmetic of a frame, kept apart from OpenGL: matrices in double
// precision (so that a scene far from the origin does not shake) and the rules
// by which the look's settings become the lens, the fog and the lights.
namespace view {

// The inverse of the camera's world matrix without its scale, turned half a
// turn about Y: the camera looks along its own +Z, OpenGL's eye along -Z.
Matrix4 viewMatrixOf(const Element3D& camera);

// The lens made of the look's field of view, Hither and Yon:
//  - the field of view is held within 1..179 degrees;
//  - Yon of 0 or less, or Hither at or beyond Yon, leaves an empty range:
//    nothing but the sky is drawn;
//  - Hither of 0 or less puts the near plane just before the nearest object
//    (`nearestDepth`, its bounding sphere's distance along the view), but no
//    nearer than Yon / 1,000,000, to keep the depth buffer precise.
struct Lens {
    double fovY = 0.0;  // radians
    double nearPlane = 0.0;
    double farPlane = 0.0;
    bool visible = false;
};
Lens lensFor(const ViewLook& look, double nearestDepth);
Matrix4 perspective(const Lens& lens, double aspect);

// Linear fog from FogStart to the far plane; `amount` 0 turns it off (the
// range then keeps the division defined). A start at or beyond the far plane
// shows no fog.
struct Fog {
    float start = 0.0f;
    float end = 1.0f;
    float amount = 0.0f;
};
Fog fogFor(const ViewLook& look, const Lens& lens);

// A light's colour times its brightness, which is held within 0..100 %.
std::array<float, 3> lightOf(const QColor& colour, int brightness);

}  // namespace view
