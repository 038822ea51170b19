#pragma once

#include "Vector3D.h"

// A rotation as a quaternion (W + Xi + Yj + Zk).
//
// Conventions of the whole engine, kept by every part of it:
//  - Right-handed world, +Y up. An element looks along its own +Z axis (its
//    view axis, the way MoveForward goes) with its own +Y up, so its own -X is
//    on its right. The camera at its start pose (W 0, X 0, Y 1, Z 0, half a
//    turn about Y) therefore looks along world -Z with world +X on its right,
//    and sees the front of models that face +Z, as models are usually made.
//  - An orientation q turns the element's own axes into world axes:
//    v_world = q * v_own * conjugate(q).
//  - The product is Hamilton's. a.Times(b) is a * b: b is applied first, in the
//    element's own frame, then a. So orientation.Times(r) turns the element
//    by r about one of its own axes.
//  - Angles are radians; a positive angle turns counter-clockwise when the
//    axis points at the viewer (right-hand rule).
// Orientations typed by the user need not be unit length; rotate() and the
// renderer use the normalised quaternion and treat a zero one as no rotation.
struct Quaternion {
    double W = 1.0;
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    // Becomes the rotation by `radians` about the axis (x, y, z); a zero axis
    // gives no rotation.
    void SetRotateAboutAxis(double axisX, double axisY, double axisZ, double radians);

    // This quaternion times q (see above), as a new quaternion.
    Quaternion Times(const Quaternion& q) const;

    // The unit quaternion of the same rotation; identity when this one is zero
    // or not finite.
    Quaternion normalized() const;

    // v turned by the rotation this quaternion stands for.
    Vector3D rotate(const Vector3D& v) const;

    // Column-major 3x3 rotation matrix of the normalised quaternion.
    void toMatrix3(double m[9]) const;

    // Component by component.
    bool operator==(const Quaternion&) const = default;
};
