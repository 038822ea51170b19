#pragma once

#include "model/Model.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Lays a model's meshes out for the GPU: one vertex buffer holding each mesh's
// streams (its vertices, then its colours and texture coordinates when it has
// them) as the model holds them, and one index buffer holding each mesh's
// indices one after the other, numbering the mesh's own vertices. Primitives
// that name a vertex the mesh does not have, or a vertex whose position is not
// finite, are left out, so bad input draws nothing wrong.
namespace view {

// One mesh's stretch of the index buffer.
struct MeshRange {
    model::Primitive primitive = model::Primitive::Triangles;
    uint32_t first = 0;  // first index
    uint32_t count = 0;  // number of indices
    int mesh = 0;        // which of the model's meshes
};

// Where a mesh's streams start in the vertex buffer, in bytes (a multiple of
// 16); none for a stream the mesh does not have.
struct MeshStreams {
    size_t vertices = 0;
    std::optional<size_t> colors;
    std::optional<size_t> texCoords;
};

struct BufferLayout {
    std::vector<MeshStreams> streams;  // per mesh
    size_t vertexBytes = 0;
    // Per mesh, the indices to upload in place of the mesh's own, when some
    // of those cannot be drawn; none when all can.
    std::vector<std::optional<std::vector<uint32_t>>> keptIndices;
    size_t indexCount = 0;
    std::vector<MeshRange> ranges;  // meshes with nothing left to draw have none
};

BufferLayout layOut(const model::Model& model);

}  // namespace view
