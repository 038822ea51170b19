#pragma once

#include "Bounds3D.h"
#include "Element3D.h"

// Puts the camera at the centre of `bounds`, then backs it away along its own
// view axis by twice the radius, so that the sphere lies straight ahead of it.
// The camera's orientation is kept.
inline void moveCameraToSee(Element3D& camera, const Bounds3D& bounds)
{
    camera.Position().X = bounds.Center.X;
    camera.Position().Y = bounds.Center.Y;
    camera.Position().Z = bounds.Center.Z;
    camera.MoveForward(-2.0 * bounds.Radius);
}
