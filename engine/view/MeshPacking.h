#pragma once

#include "model/Model.h"

#include <cstdint>
#include <vector>

// Lays a model's meshes out for the GPU: one vertex buffer holding every mesh's
// vertices one after the other and one index buffer whose indices point into
// it. Primitives that name a vertex the mesh does not have, or a vertex whose
// position is not finite, are left out, so bad input draws nothing wrong.
namespace view {

// One mesh's stretch of the packed indices.
struct MeshRange {
    model::Primitive primitive = model::Primitive::Triangles;
    uint32_t first = 0;  // first index
    uint32_t count = 0;  // number of indices
    int mesh = 0;        // which of the model's meshes
};

struct PackedModel {
    std::vector<uint32_t> vertexBase;  // per mesh: where its vertices start in the shared buffer
    uint32_t vertexCount = 0;
    std::vector<uint32_t> indices;
    std::vector<MeshRange> ranges;  // meshes with nothing left to draw have none
};

PackedModel packModel(const model::Model& model);

}  // namespace view
