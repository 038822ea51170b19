#pragma once

#include "Attributes.h"
#include "FloatArray.h"
#include "model/Model.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tmf {

// Values the file gives per element (vertex or face). Each array is empty or
// holds one entry per element; a `has...` array, when not empty, says which
// elements have a value.
struct ElementValues {
    FloatArray normals;    // x, y, z
    FloatArray colors;     // r, g, b
    FloatArray opacities;  // r, g, b of the transparency colour
    FloatArray uvs;        // u, v
    std::vector<uint8_t> hasNormal, hasColor, hasOpacity, hasUV;
    std::vector<const Node*> shaders;  // faces: a TextureShader or null

    bool anyGiven() const { return !normals.empty() || !colors.empty() || !opacities.empty() || !uvs.empty() || !shaders.empty(); }
    // Fills the arrays from attribute sets, one per element.
    void setFrom(const std::vector<Attributes>& perElement);
};

// One per-element attribute, for the elements that have it.
class ValueAccess {
public:
    ValueAccess(const FloatArray& values, const std::vector<uint8_t>& given, unsigned width)
        : values_(values), has_(given.empty() ? nullptr : given.data()),
          count_(given.empty() ? values.size() / width : std::min(given.size(), values.size() / width))
    {
    }
    bool has(size_t i) const { return i < count_ && (!has_ || has_[i]); }
    // Whether elements [first, first + n) all have one.
    bool hasAll(size_t first, size_t n) const { return !has_ && first + n <= count_; }
    // The value of element i, when it has one (`has`), of an array of triples.
    Float3 triple(size_t i) const { return values_.triple(i); }
    // The values of elements [first, first + n) when they all have one, of an
    // array of triples, into three arrays of their x, y and z.
    void triples(size_t first, size_t n, float* x, float* y, float* z) const { values_.triples(first, n, x, y, z); }
    // The value of element i, when it has one, of an array of pairs.
    std::pair<float, float> pair(size_t i) const { return {values_[2 * i], values_[2 * i + 1]}; }

private:
    const FloatArray& values_;
    const uint8_t* has_;
    size_t count_;
};

// One piece of geometry in its own coordinates, as its object describes it,
// before transforms, styles and materials are applied.
struct Shape {
    model::Primitive primitive = model::Primitive::Triangles;
    FloatArray positions;            // x, y, z per vertex
    model::Indices indices;          // 3, 2 or 1 per primitive
    std::vector<uint32_t> faceOf;    // per primitive, its face; empty: primitive i is face i
    ElementValues vertex, face;
    std::vector<uint32_t> outline;   // vertex pairs drawn by the Edges fill; empty: every edge
    bool generated = false;          // tessellated here: outward, counter-clockwise, normals given
    Attributes attributes;           // of the whole shape, inherited ones included

    size_t vertexCount() const { return positions.size() / 3; }
    unsigned perPrimitive() const
    {
        return primitive == model::Primitive::Triangles ? 3 : primitive == model::Primitive::Lines ? 2 : 1;
    }
};

}  // namespace tmf
