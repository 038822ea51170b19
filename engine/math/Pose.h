#pragma once

#include "Quaternion.h"
#include "Vector3D.h"

// Where an element stands: its position, its orientation and one uniform scale.
struct Pose {
    Vector3D position;
    Quaternion orientation;
    double scale = 1.0;

    bool operator==(const Pose&) const = default;
};
