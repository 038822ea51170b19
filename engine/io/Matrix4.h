#pragma once

#include "Vector3D.h"

#include <array>

namespace tmf {

// A 4x4 matrix in the format's convention: points are row vectors, p' = p * M,
// the translation in the last row.
struct Matrix4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double& at(int row, int column) { return m[size_t(row * 4 + column)]; }
    double at(int row, int column) const { return m[size_t(row * 4 + column)]; }

    static Matrix4 translation(const Vector3D& t);
    static Matrix4 scaling(const Vector3D& s);
    // Right-handed rotation by `radians` about the unit axis through the origin.
    static Matrix4 rotation(const Vector3D& unitAxis, double radians);
    // About the coordinate axis 0 (x), 1 (y) or 2 (z).
    static Matrix4 rotationAboutAxis(unsigned axis, double radians);
    // The rotation of a quaternion (w, x, y, z), normalised first.
    static Matrix4 quaternion(double w, double x, double y, double z);

    // this * o: first this, then o.
    Matrix4 operator*(const Matrix4& o) const;

    Vector3D transformPoint(const Vector3D& p) const
    {
        const double x = p.X * at(0, 0) + p.Y * at(1, 0) + p.Z * at(2, 0) + at(3, 0);
        const double y = p.X * at(0, 1) + p.Y * at(1, 1) + p.Z * at(2, 1) + at(3, 1);
        const double z = p.X * at(0, 2) + p.Y * at(1, 2) + p.Z * at(2, 2) + at(3, 2);
        const double w = p.X * at(0, 3) + p.Y * at(1, 3) + p.Z * at(2, 3) + at(3, 3);
        if (w == 1.0 || w == 0.0)
            return {x, y, z};
        return {x / w, y / w, z / w};
    }
    // Directions that are normal to surfaces: by the inverse transpose of the
    // upper 3x3, not normalised. Zero when the matrix is singular.
    Vector3D transformNormal(const Vector3D& n) const;
    // Determinant of the upper 3x3; negative when the matrix mirrors.
    double determinant3() const;
    bool isIdentity() const;
    bool operator==(const Matrix4&) const = default;
};

}  // namespace tmf
