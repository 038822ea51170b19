#pragma once

#include <cmath>

// A point or direction in 3D. Components are plain doubles that callers set in
// place: an element's own position vector moves the element when changed.
struct Vector3D {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    Vector3D operator+(const Vector3D& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    Vector3D operator-(const Vector3D& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    Vector3D operator*(double s) const { return {X * s, Y * s, Z * s}; }
    double dot(const Vector3D& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
    Vector3D cross(const Vector3D& o) const
    {
        return {Y * o.Z - Z * o.Y, Z * o.X - X * o.Z, X * o.Y - Y * o.X};
    }
    double length() const { return std::sqrt(dot(*this)); }
    bool isFinite() const { return std::isfinite(X) && std::isfinite(Y) && std::isfinite(Z); }

    bool operator==(const Vector3D&) const = default;
};
