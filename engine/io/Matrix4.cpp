/*
 * Builds 4x4 transforms for row vectors, with the translation in the last row, and applies them.
 * The rotation and quaternion builders first write a 3x3 in column-vector form and then copy it
 * transposed into the upper 3x3, leaving the rest as identity. Composition by operator* keeps the
 * order that transforms are applied in, and normals go through the cofactors of the upper 3x3.
 */
#include "Matrix4.h"

#include <cmath>

namespace tmf {

// The identity with t in row 3, so p * M adds t to p; scaling below fills only the diagonal the
// same way.
Matrix4 Matrix4::translation(const Vector3D& t)
{
    Matrix4 r;
    r.at(3, 0) = t.X;
    r.at(3, 1) = t.Y;
    r.at(3, 2) = t.Z;
    return r;
}

Matrix4 Matrix4::scaling(const Vector3D& s)
{
    Matrix4 r;
    r.at(0, 0) = s.X;
    r.at(1, 1) = s.Y;
    r.at(2, 2) = s.Z;
    return r;
}

// The axis is used as given and not normalised here; a non-unit axis gives a matrix that is not a
// pure rotation.
Matrix4 Matrix4::rotation(const Vector3D& k, double radians)
{
    // Rodrigues' formula for column vectors, stored transposed for row vectors.
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    const double col[3][3] = {
        {c + t * k.X * k.X, t * k.X * k.Y - s * k.Z, t * k.X * k.Z + s * k.Y},
        {t * k.X * k.Y + s * k.Z, c + t * k.Y * k.Y, t * k.Y * k.Z - s * k.X},
        {t * k.X * k.Z - s * k.Y, t * k.Y * k.Z + s * k.X, c + t * k.Z * k.Z},
    };
    // Transposing col into r turns the column-vector form into the row-vector form that
    // transformPoint uses.
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.at(i, j) = col[j][i];
    return r;
}

Matrix4 Matrix4::rotationAboutAxis(unsigned axis, double radians)
{
    // Any axis other than 0 or 1 is taken as z; for example 5 gives a rotation about z.
    return rotation(axis == 0 ? Vector3D{1, 0, 0} : axis == 1 ? Vector3D{0, 1, 0} : Vector3D{0, 0, 1}, radians);
}

Matrix4 Matrix4::quaternion(double w, double x, double y, double z)
{
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    // A zero, NaN or infinite norm gives the identity; !(n > 0) also catches NaN.
    if (!(n > 0) || !std::isfinite(n))
        return {};
    w /= n, x /= n, y /= n, z /= n;
    const double col[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
        {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
        {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)},
    };
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.at(i, j) = col[j][i];
    return r;
}

// Row i of this by column j of o, so p * (A * B) equals (p * A) * B: A is applied first.
Matrix4 Matrix4::operator*(const Matrix4& o) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += at(i, k) * o.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

Vector3D Matrix4::transformNormal(const Vector3D& n) const
{
    // The inverse transpose of A, for row vectors, is the cofactor matrix of A
    // divided by det(A); the scale does not matter for a direction, but the
    // sign does.
    const double a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const double d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const double g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const double cof[3][3] = {
        {e * i - f * h, f * g - d * i, d * h - e * g},
        {c * h - b * i, a * i - c * g, b * g - a * h},
        {b * f - c * e, c * d - a * f, a * e - b * d},
    };
    const double det = a * cof[0][0] + b * cof[0][1] + c * cof[0][2];
    if (det == 0.0)
        return {};
    // Only the sign of det is kept; for scaling(-1, 1, 1), det is -1 and the cofactor row is
    // negated back.
    const double s = det > 0 ? 1.0 : -1.0;
    // n' = n * (A^-1)^T for row vectors = n * cof / det.
    return Vector3D{n.X * cof[0][0] + n.Y * cof[1][0] + n.Z * cof[2][0],
                    n.X * cof[0][1] + n.Y * cof[1][1] + n.Z * cof[2][1],
                    n.X * cof[0][2] + n.Y * cof[1][2] + n.Z * cof[2][2]} *
           s;
}

// Expands along the first row; row 3 and column 3, the translation and projective parts, play no
// part.
double Matrix4::determinant3() const
{
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

// Element-wise exact comparison: minus zero counts as zero, and any NaN makes it false.
bool Matrix4::isIdentity() const { return *this == Matrix4{}; }

}  // namespace tmf
