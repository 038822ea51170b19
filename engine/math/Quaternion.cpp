/*
 * Quaternion arithmetic for orientations: rotations are built from an axis and angle, composed
 * with Times, and applied through toMatrix3, which rotate and Matrix4 share and which normalises
 * first, so a quaternion of any non-zero length gives the same rotation.
 */
#include "Quaternion.h"

#include <cmath>

void Quaternion::SetRotateAboutAxis(double axisX, double axisY, double axisZ, double radians)
{
    const double len = std::sqrt(axisX * axisX + axisY * axisY + axisZ * axisZ);
    // !(len > 0.0) also catches a NaN length.
    if (!(len > 0.0) || !std::isfinite(len)) {
        *this = Quaternion{};
        return;
    }
    // Dividing by len normalises the axis, so the result is unit length; e.g. axis (0, 2, 0) at pi
    // gives W = 0, Y = 1.
    const double s = std::sin(radians / 2.0) / len;
    W = std::cos(radians / 2.0);
    X = axisX * s;
    Y = axisY * s;
    Z = axisZ * s;
}

Quaternion Quaternion::Times(const Quaternion& q) const
{
    return {W * q.W - X * q.X - Y * q.Y - Z * q.Z,
            W * q.X + X * q.W + Y * q.Z - Z * q.Y,
            W * q.Y - X * q.Z + Y * q.W + Z * q.X,
            W * q.Z + X * q.Y - Y * q.X + Z * q.W};
}

Quaternion Quaternion::normalized() const
{
    const double len = std::sqrt(W * W + X * X + Y * Y + Z * Z);
    if (!(len > 0.0) || !std::isfinite(len))
        return Quaternion{};
    return {W / len, X / len, Y / len, Z / len};
}

Vector3D Quaternion::rotate(const Vector3D& v) const
{
    double m[9];
    toMatrix3(m);
    return {m[0] * v.X + m[3] * v.Y + m[6] * v.Z,
            m[1] * v.X + m[4] * v.Y + m[7] * v.Z,
            m[2] * v.X + m[5] * v.Y + m[8] * v.Z};
}

void Quaternion::toMatrix3(double m[9]) const
{
    const Quaternion q = normalized();
    const double xx = q.X * q.X, yy = q.Y * q.Y, zz = q.Z * q.Z;
    const double xy = q.X * q.Y, xz = q.X * q.Z, yz = q.Y * q.Z;
    const double wx = q.W * q.X, wy = q.W * q.Y, wz = q.W * q.Z;
    m[0] = 1 - 2 * (yy + zz);
    m[1] = 2 * (xy + wz);
    m[2] = 2 * (xz - wy);
    m[3] = 2 * (xy - wz);
    m[4] = 1 - 2 * (xx + zz);
    m[5] = 2 * (yz + wx);
    m[6] = 2 * (xz + wy);
    m[7] = 2 * (yz - wx);
    m[8] = 1 - 2 * (xx + yy);
}
