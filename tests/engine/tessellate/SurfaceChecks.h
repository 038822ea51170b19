#pragma once

#include "tessellate/Surface.h"

#include <gtest/gtest.h>

// Checks every tessellated surface must pass, whatever made it.
namespace tess::checks {

inline double area(const Surface& s)
{
    double sum = 0.0;
    for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
        const Vector3D& a = s.positions[s.triangles[t]];
        sum += (s.positions[s.triangles[t + 1]] - a).cross(s.positions[s.triangles[t + 2]] - a).length() / 2.0;
    }
    return sum;
}

// Consistent arrays, indices in range, unit normals, and every triangle wound
// counter-clockwise around the normals of its corners.
inline void expectWellFormed(const Surface& s)
{
    ASSERT_EQ(s.normals.size(), s.positions.size());
    ASSERT_EQ(s.uvs.size(), 2 * s.positions.size());
    ASSERT_EQ(s.triangles.size() % 3, 0u);
    for (const Vector3D& n : s.normals)
        ASSERT_NEAR(n.length(), 1.0, 1e-9);
    for (size_t t = 0; t < s.triangles.size(); t += 3) {
        const uint32_t a = s.triangles[t], b = s.triangles[t + 1], c = s.triangles[t + 2];
        ASSERT_LT(std::max({a, b, c}), s.positions.size());
        const Vector3D face = (s.positions[b] - s.positions[a]).cross(s.positions[c] - s.positions[a]);
        ASSERT_GT(face.dot(s.normals[a] + s.normals[b] + s.normals[c]), 0.0) << "triangle " << t / 3;
    }
}

}  // namespace tess::checks
