#pragma once

#include "Shape.h"
#include "math/Matrix4.h"
#include "model/Model.h"

#include <cstddef>
#include <cstdint>

namespace tmf {

enum VertexFlag : uint8_t { BadPosition = 1, NoNormal = 2, SeeThrough = 4 };

// A shape's transform as applied to its vertices: to positions, and to
// normals, which it keeps of unit length.
class VertexFrame {
public:
    explicit VertexFrame(const Matrix4& matrix);

    // The transformed unit normal; false when it has no direction.
    bool direction(const Float3& n, float* out) const;
    // Writes vertices [first, first + count) of the shape to out[0, count):
    // the transformed positions, taking the finite ones into `box`, and the
    // transformed unit normals, (0, 0, 1) where there is none. Sets each
    // vertex's BadPosition and NoNormal flags in flags[0, count) and clears
    // the others; returns the flags of them all together.
    uint8_t write(const FloatArray& positions, const ValueAccess& normals, size_t first, size_t count,
                  model::Vertex* out, uint8_t* flags, model::Box& box) const;

private:
    struct Lanes;
    void positionBlock(const FloatArray& positions, size_t first, size_t n, Lanes& p) const;
    void normalBlock(const ValueAccess& normals, size_t first, size_t n, Lanes& d) const;

    const Matrix4& m_;
    bool identity_;
    float normal_[3][3];  // rows: n' = n * normal_ (cofactors, sign of the determinant)
};

}  // namespace tmf
