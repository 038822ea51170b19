/*
 * Builds and combines the column-major transforms of Matrix4.h: each factory starts from the
 * identity and writes only its own block, operator* composes them, and transformNormal carries
 * surface normals through the upper 3x3.
 */
#include "Matrix4.h"

#include <cmath>

Matrix4 Matrix4::translation(const Vector3D& t)
{
    Matrix4 r;
    r(0, 3) = t.X;
    r(1, 3) = t.Y;
    r(2, 3) = t.Z;
    return r;
}

Matrix4 Matrix4::scaling(const Vector3D& s)
{
    Matrix4 r;
    r(0, 0) = s.X;
    r(1, 1) = s.Y;
    r(2, 2) = s.Z;
    return r;
}

Matrix4 Matrix4::rotation(const Vector3D& k, double radians)
{
    // Rodrigues' formula.
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // Rows for unit axis k; e.g. k = (0, 0, 1) at a quarter turn gives c = 0, s = 1 and rows {0,
    // -1, 0}, {1, 0, 0}, turning +X to +Y.
    const double rows[3][3] = {
        {c + t * k.X * k.X, t * k.X * k.Y - s * k.Z, t * k.X * k.Z + s * k.Y},
        {t * k.X * k.Y + s * k.Z, c + t * k.Y * k.Y, t * k.Y * k.Z - s * k.X},
        {t * k.X * k.Z - s * k.Y, t * k.Y * k.Z + s * k.X, c + t * k.Z * k.Z},
    };
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r(i, j) = rows[i][j];
    return r;
}

Matrix4 Matrix4::rotation(const Quaternion& q)
{
    double columns[9];
    q.toMatrix3(columns);
    Matrix4 r;
    // toMatrix3 fills the columns one after another, so entry (row, c) is at c * 3 + row.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r(row, c) = columns[c * 3 + row];
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const
{
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vector3D Matrix4::transformNormal(const Vector3D& n) const
{
    // a..i read the upper 3x3 by columns, so they are its transpose B, and
    // the inverse transpose is B^-1 = (cofactors of B)^T / det(B); the scale
    // does not matter for a direction, but the sign does.
    const Matrix4& A = *this;
    const double a = A(0, 0), b = A(1, 0), c = A(2, 0);
    const double d = A(0, 1), e = A(1, 1), f = A(2, 1);
    const double g = A(0, 2), h = A(1, 2), i = A(2, 2);
    const double cof[3][3] = {
        {e * i - f * h, f * g - d * i, d * h - e * g},
        {c * h - b * i, a * i - c * g, b * g - a * h},
        {b * f - c * e, c * d - a * f, a * e - b * d},
    };
    // Expanding along B's first row gives det(B), equal to the upper 3x3's determinant since
    // transposing keeps it.
    const double det = a * cof[0][0] + b * cof[0][1] + c * cof[0][2];
    if (det == 0.0)
        return {};
    // Only the sign of 1/det is kept; e.g. scaling(-1, 1, 1) has det -1, so normal (1, 0, 0) comes
    // out as (-1, 0, 0).
    const double s = det > 0 ? 1.0 : -1.0;
    return Vector3D{n.X * cof[0][0] + n.Y * cof[1][0] + n.Z * cof[2][0],
                    n.X * cof[0][1] + n.Y * cof[1][1] + n.Z * cof[2][1],
                    n.X * cof[0][2] + n.Y * cof[1][2] + n.Z * cof[2][2]} *
           s;
}

double Matrix4::determinant3() const
{
    // m[0], m[4], m[8] are the upper 3x3's first row, so this expands along that row.
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

bool Matrix4::isIdentity() const { return *this == Matrix4{}; }
