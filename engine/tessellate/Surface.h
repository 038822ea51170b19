#pragma once

#include "Vector3D.h"

#include <cstdint>
#include <vector>

namespace tess {

// A tessellated surface: triangles wound counter-clockwise as seen from the
// front (the side their normals point to).
struct Surface {
    std::vector<Vector3D> positions;
    std::vector<Vector3D> normals;    // one per position, unit length
    std::vector<double> uvs;          // two per position (u, v), the shape's own parameters
    std::vector<uint32_t> triangles;  // three indices per triangle
};

// Which part of an analytic shape a surface is, so that the reader can give it
// its own attribute set (cap and face attribute sets).
enum class Part { Face, Top, Bottom, Interior };

struct ShapePart {
    Part part = Part::Face;
    int faceIndex = -1;  // box faces: 0..5 in the order of boxFaces(); else -1
    Surface surface;
};

}  // namespace tess
