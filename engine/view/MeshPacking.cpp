/*
 * Plans and fills a model's vertex and index buffers: layOut gives each mesh 16-byte-aligned
 * stream offsets and a slot of whole primitives, copyStreams copies the streams and reports
 * whether all positions are finite, and copyIndices uses that to copy either every index or only
 * the drawable primitives. copyChecked spreads large copies over threads, checking each stretch
 * right after copying it.
 */
#include "MeshPacking.h"

#include "Parallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace view {

namespace {

// Points, and any value outside the switch, take one index per primitive.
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

// Rounds up to 16 bytes: three 24-byte vertices, 72 bytes, take 80.
size_t aligned(size_t bytes) { return (bytes + 15) / 16 * 16; }

// Copies `count` items on several threads for large arrays, handing each
// copied stretch to check(first, end) while it is still in the cache; true
// when every check is. Each thread takes at least as many bytes as a copy of
// 4-byte items does.
template <class T, class Check>
bool copyChecked(const T* from, size_t count, T* to, Check check)
{
    constexpr size_t kStretch = 4096;
    // Scales the grain by item size: 24-byte items take a sixth of the count that 4-byte items do.
    constexpr size_t kGrain = std::max<size_t>(1, kCheapGrain * 4 / sizeof(T));
    std::atomic<bool> ok = true;
    parallelFor(count, kGrain, [&](size_t begin, size_t end) {
        bool good = true;
        for (size_t at = begin; at < end; at += kStretch) {
            const size_t stop = std::min(end, at + kStretch);
            std::memcpy(to + at, from + at, (stop - at) * sizeof(T));
            // A failed check does not stop the copy, so the destination is always written in full;
            // threads then only lower the shared flag.
            good &= check(at, stop);
        }
        if (!good)
            ok = false;
    });
    return ok;
}

template <class T>
void copy(const std::vector<T>& from, uint8_t* to)
{
    copyChecked(from.data(), from.size(), reinterpret_cast<T*>(to), [](size_t, size_t) { return true; });
}

}  // namespace

BufferLayout layOut(const model::Model& model)
{
    BufferLayout layout;
    size_t bytes = 0;
    size_t first = 0;
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const model::Mesh& mesh = model.meshes[m];
        MeshStreams& s = layout.streams.emplace_back();
        const size_t n = mesh.vertices.size();
        s.vertices = bytes;
        bytes += aligned(n * sizeof(model::Vertex));
        // A colour or texture stream is used only when it has exactly one entry per vertex;
        // otherwise the mesh draws without it.
        if (mesh.colors.size() == n && n > 0) {
            s.colors = bytes;
            bytes += aligned(n * sizeof(model::Color));
        }
        if (mesh.texCoords.size() == n && n > 0) {
            s.texCoords = bytes;
            bytes += aligned(n * sizeof(model::TexCoord));
        }
        // Rounds down to whole primitives: 7 triangle indices keep 6.
        const size_t count = mesh.indices.size() / indicesPer(mesh.primitive) * indicesPer(mesh.primitive);
        // More vertices or indices than 32-bit indices reach: nothing is drawn.
        if (count == 0 || n > std::numeric_limits<uint32_t>::max() ||
            first + count > std::numeric_limits<uint32_t>::max())
            continue;
        // Meshes skipped above still have streams and vertex bytes, so streams stays indexed by
        // mesh; they get no range.
        layout.ranges.push_back({mesh.primitive, uint32_t(first), uint32_t(count), int(m)});
        first += count;
    }
    layout.vertexBytes = bytes;
    layout.indexCount = first;
    return layout;
}

bool copyStreams(const model::Mesh& mesh, const MeshStreams& streams, uint8_t* to)
{
    const model::Vertex* v = mesh.vertices.data();
    const bool finite = copyChecked(v, mesh.vertices.size(), reinterpret_cast<model::Vertex*>(to + streams.vertices),
                                    [v](size_t begin, size_t end) {
                                        bool all = true;
                                        for (size_t i = begin; i < end; ++i)
                                            all &= model::isFinite(v[i].position);
                                        return all;
                                    });
    if (streams.colors)
        copy(mesh.colors, to + *streams.colors);
    if (streams.texCoords)
        copy(mesh.texCoords, to + *streams.texCoords);
    return finite;
}

size_t copyIndices(const model::Mesh& mesh, bool finite, uint32_t* to)
{
    const size_t per = indicesPer(mesh.primitive);
    const size_t count = mesh.indices.size() / per * per;
    const size_t n = mesh.vertices.size();
    // The fast path needs every position finite; each stretch then only has to keep its highest
    // index below the vertex count.
    if (finite && copyChecked(mesh.indices.data(), count, to, [&](size_t begin, size_t end) {
            uint32_t highest = 0;
            for (size_t i = begin; i < end; ++i)
                highest = std::max(highest, mesh.indices[i]);
            return highest < n;
        }))
        return count;
    // Some primitive cannot be drawn: the mesh's primitives one by one.
    const auto usable = [&](uint32_t v) { return v < n && model::isFinite(mesh.vertices[v].position); };
    // The fallback rewrites the slot from its start, never past count: triangles 0,1,2, 0,1,9 over
    // three vertices keep 0,1,2 and return 3.
    size_t written = 0;
    for (size_t i = 0; i < count; i += per)
        if (std::all_of(&mesh.indices[i], &mesh.indices[i] + per, usable)) {
            std::copy_n(&mesh.indices[i], per, to + written);
            written += per;
        }
    return written;
}

}  // namespace view
