#pragma once

#include "Vector3D.h"

#include <optional>

// A bounding sphere: every point of the geometry lies within Radius of Center.
struct Bounds3D {
    Vector3D Center;
    double Radius = 0.0;
};

// The smallest sphere holding both spheres (either may be none).
inline std::optional<Bounds3D> enclose(const std::optional<Bounds3D>& a, const std::optional<Bounds3D>& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    const Vector3D d = b->Center - a->Center;
    const double dist = d.length();
    if (dist + b->Radius <= a->Radius)
        return a;
    if (dist + a->Radius <= b->Radius)
        return b;
    const double radius = (dist + a->Radius + b->Radius) / 2.0;
    return Bounds3D{a->Center + d * ((radius - a->Radius) / dist), radius};
}
