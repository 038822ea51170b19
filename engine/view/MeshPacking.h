#pragma once

#include "model/Model.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Lays a model's meshes out for the GPU: one vertex buffer holding each mesh's
// streams (its vertices, then its colours and texture coordinates when it has
// them) as the model holds them, and one index buffer holding each mesh's
// indices one after the other, numbering the mesh's own vertices. The copies
// into the buffers check what they copy: primitives that name a vertex the
// mesh does not have, or a vertex whose position is not finite, are left out,
// so bad input draws nothing wrong.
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
    // The room of each mesh with whole primitives to draw, as if all could be
    // drawn; copyIndices says how many are.
    std::vector<MeshRange> ranges;
    size_t indexCount = 0;
};

BufferLayout layOut(const model::Model& model);

// Copies the mesh's streams to their places in the vertex buffer at `to`;
// false when a vertex's position is not finite.
bool copyStreams(const model::Mesh& mesh, const MeshStreams& streams, uint8_t* to);
// Copies the mesh's whole primitives to `to`, leaving out those that cannot
// be drawn (`finite`: whether every vertex's position is finite). Returns how
// many indices it wrote.
size_t copyIndices(const model::Mesh& mesh, bool finite, uint32_t* to);

}  // namespace view
