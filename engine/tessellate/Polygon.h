#pragma once

#include "Surface.h"

#include <span>
#include <vector>

namespace tess {

// Triangulates a planar (or nearly planar) polygon given as one or more
// contours, holes included, by the even-odd rule; concave contours are fine.
// Contours that cross one another so that the rule leaves no region at all
// give the union of the contours instead.
// Points are numbered across the contours in order (contour 0 first). Returns
// three indices per triangle, wound like the first contour. Degenerate input
// (fewer than three distinct points, non-finite points) gives no triangles, and
// so does input beyond 2^20 points or 1024 contours. The time grows with the
// number of points about as n log n; input far from a simple polygon, which
// would take longer, is cut into triangles more roughly past a bound.
std::vector<uint32_t> triangulate(const std::vector<std::vector<Vector3D>>& contours);

// One unit normal per position: the area-weighted average of the normals of the
// triangles that use it (smooth shading). Unused positions get (0, 0, 1).
std::vector<Vector3D> smoothNormals(const std::vector<Vector3D>& positions, std::span<const uint32_t> triangles);

// The unit normal of the triangle (a, b, c) by the counter-clockwise rule;
// (0, 0, 1) when it is degenerate.
Vector3D faceNormal(const Vector3D& a, const Vector3D& b, const Vector3D& c);

}  // namespace tess
