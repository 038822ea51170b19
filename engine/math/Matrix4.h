#pragma once

#include "Quaternion.h"
#include "Vector3D.h"

#include <array>

// A 4x4 transform of column vectors, p' = M * p, in double precision and
// stored column-major as OpenGL reads it: element (row, column) is
// m[column * 4 + row] and the translation is m[12..14]. The rows of the
// format's matrices (whose points are row vectors) are these columns, so they
// are copied in as they are.
struct Matrix4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double& operator()(int row, int column) { return m[size_t(column * 4 + row)]; }
    double operator()(int row, int column) const { return m[size_t(column * 4 + row)]; }

    static Matrix4 translation(const Vector3D& t);
    static Matrix4 scaling(const Vector3D& s);
    // Right-handed rotation by `radians` about the unit axis through the origin.
    static Matrix4 rotation(const Vector3D& unitAxis, double radians);
    // The rotation of the normalised quaternion; none for a zero one.
    static Matrix4 rotation(const Quaternion& q);

    // this * o: first o, then this.
    Matrix4 operator*(const Matrix4& o) const;

    Vector3D transformPoint(const Vector3D& p) const
    {
        const double x = m[0] * p.X + m[4] * p.Y + m[8] * p.Z + m[12];
        const double y = m[1] * p.X + m[5] * p.Y + m[9] * p.Z + m[13];
        const double z = m[2] * p.X + m[6] * p.Y + m[10] * p.Z + m[14];
        const double w = m[3] * p.X + m[7] * p.Y + m[11] * p.Z + m[15];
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
