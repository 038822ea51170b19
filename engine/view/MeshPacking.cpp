#include "MeshPacking.h"

#include "Parallel.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace view {

namespace {

size_t indicesPer(model::Primitive p)
{
    switch (p) {
    case model::Primitive::Triangles:
        return 3;
    case model::Primitive::Lines:
        return 2;
    case model::Primitive::Points:
        break;
    }
    return 1;
}

size_t aligned(size_t bytes) { return (bytes + 15) / 16 * 16; }

// Whether every index names a vertex and every vertex is finite: one pass
// over each array, on several threads for large meshes.
bool allDrawable(const model::Mesh& mesh)
{
    std::atomic<bool> ok = true;
    const size_t n = mesh.vertices.size();
    parallelFor(mesh.indices.size(), kCheapGrain, [&](size_t begin, size_t end) {
        uint32_t highest = 0;
        for (size_t i = begin; i < end; ++i)
            highest = std::max(highest, mesh.indices[i]);
        if (end > begin && highest >= n)
            ok = false;
    });
    parallelFor(n, kCheapGrain, [&](size_t begin, size_t end) {
        bool finite = true;
        for (size_t i = begin; i < end; ++i)
            finite &= model::isFinite(mesh.vertices[i].position);
        if (!finite)
            ok = false;
    });
    return ok;
}

std::vector<uint32_t> drawableIndices(const model::Mesh& mesh)
{
    const size_t per = indicesPer(mesh.primitive);
    const auto usable = [&](uint32_t v) {
        return v < mesh.vertices.size() && model::isFinite(mesh.vertices[v].position);
    };
    std::vector<uint32_t> kept;
    for (size_t i = 0; i + per <= mesh.indices.size(); i += per)
        if (std::all_of(&mesh.indices[i], &mesh.indices[i] + per, usable))
            kept.insert(kept.end(), &mesh.indices[i], &mesh.indices[i] + per);
    return kept;
}

}  // namespace

BufferLayout layOut(const model::Model& model)
{
    BufferLayout layout;
    size_t bytes = 0;
    for (const model::Mesh& mesh : model.meshes) {
        MeshStreams& s = layout.streams.emplace_back();
        const size_t n = mesh.vertices.size();
        s.vertices = bytes;
        bytes += aligned(n * sizeof(model::Vertex));
        if (mesh.colors.size() == n && n > 0) {
            s.colors = bytes;
            bytes += aligned(n * sizeof(model::Color));
        }
        if (mesh.texCoords.size() == n && n > 0) {
            s.texCoords = bytes;
            bytes += aligned(n * sizeof(model::TexCoord));
        }
    }
    layout.vertexBytes = bytes;

    size_t first = 0;
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const model::Mesh& mesh = model.meshes[m];
        const size_t per = indicesPer(mesh.primitive);
        auto& kept = layout.keptIndices.emplace_back();
        if (mesh.vertices.size() > std::numeric_limits<uint32_t>::max())
            kept.emplace();  // more than 32-bit indices can reach: nothing is drawn
        else if (mesh.indices.size() % per != 0 || !allDrawable(mesh))
            kept = drawableIndices(mesh);
        const size_t count = kept ? kept->size() : mesh.indices.size();
        if (count == 0 || first + count > std::numeric_limits<uint32_t>::max())
            continue;
        layout.ranges.push_back({mesh.primitive, uint32_t(first), uint32_t(count), int(m)});
        first += count;
    }
    layout.indexCount = first;
    return layout;
}

}  // namespace view
