#pragma once

#include "Attributes.h"
#include "FloatArray.h"
#include "model/Model.h"

#include <cstdint>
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

// One piece of geometry in its own coordinates, as its object describes it,
// before transforms, styles and materials are applied.
struct Shape {
    model::Primitive primitive = model::Primitive::Triangles;
    FloatArray positions;            // x, y, z per vertex
    std::vector<uint32_t> indices;   // 3, 2 or 1 per primitive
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
