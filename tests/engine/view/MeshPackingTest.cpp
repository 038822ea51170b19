/*
 * Checks how a model is packed for upload. layOut gives each mesh byte offsets in one shared
 * vertex buffer and a span of the index buffer. copyStreams copies the vertex bytes and reports
 * whether the vertices are finite, and copyIndices writes only the indices that can still be
 * drawn. upload replays these steps in that order, because copyIndices needs the finiteness flag.
 */
#include "MeshPacking.h"
#include "SceneBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

using view::MeshRange;
using view::BufferLayout;
using viewtest::numberedMesh;

// Lays the model out and copies it as the upload does: the indices written
// per range, with the ranges that keep anything.
struct Uploaded {
    BufferLayout layout;
    std::vector<uint8_t> vertexBuffer;
    // Indices are packed back to back as written, without the gaps the layout reserved for dropped
    // primitives.
    std::vector<uint32_t> indices;
    std::vector<MeshRange> ranges;
};

Uploaded upload(const model::Model& m)
{
    Uploaded u;
    u.layout = view::layOut(m);
    u.vertexBuffer.resize(u.layout.vertexBytes);
    std::vector<bool> finite;
    for (size_t i = 0; i < m.meshes.size(); ++i)
        finite.push_back(view::copyStreams(m.meshes[i], u.layout.streams[i], u.vertexBuffer.data()));
    // Sized to the layout's reservation. Each range writes at its own first, so a range writing
    // fewer indices than it reserved leaves unused slots behind it.
    std::vector<uint32_t> buffer(u.layout.indexCount);
    for (MeshRange r : u.layout.ranges) {
        // The count becomes what copyIndices actually wrote, which can be fewer than reserved;
        // first stays as the layout placed it.
        r.count = uint32_t(view::copyIndices(m.meshes[size_t(r.mesh)], finite[size_t(r.mesh)], &buffer[r.first]));
        u.indices.insert(u.indices.end(), &buffer[r.first], &buffer[r.first] + r.count);
        if (r.count > 0)
            u.ranges.push_back(r);
    }
    return u;
}

TEST(MeshPacking, SharesOneVertexBufferAndDropsPrimitivesItCannotDraw)
{
    model::Model m;
    m.meshes.push_back(numberedMesh(model::Primitive::Triangles, 4, {0, 1, 2, 0, 2, 9, 1, 3, 2, 3}));  // 9 is no vertex; a stray index
    m.meshes.push_back(numberedMesh(model::Primitive::Lines, 3, {}));                                 // nothing to draw
    m.meshes.push_back(numberedMesh(model::Primitive::Lines, 3, {0, 1, 1, 2, 2, 0}));
    m.meshes[2].vertices[2].position[2] = std::nanf("");
    m.meshes.push_back(numberedMesh(model::Primitive::Points, 2, {1, 2, 0}));

    const Uploaded p = upload(m);
    // Each mesh's vertices where the one before ends, at 16-byte boundaries.
    ASSERT_EQ(p.layout.streams.size(), 4u);
    // At 24 bytes a vertex, mesh 0's 4 vertices end at 96. Mesh 1's 3 end at 168, rounded up to
    // 176. Mesh 2's end at 248, rounded up to 256. Mesh 3's 2 end at 304, which is already
    // aligned.
    const size_t starts[] = {0, 96, 176, 256};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.layout.streams[i].vertices, starts[i]) << i;
        EXPECT_FALSE(p.layout.streams[i].colors || p.layout.streams[i].texCoords) << i;
    }
    EXPECT_EQ(p.layout.vertexBytes, 304u);
    const float* second = reinterpret_cast<const float*>(p.vertexBuffer.data() + 96);
    // Float 6 is byte 24, where the second of mesh 1's 24-byte vertices starts.
    EXPECT_EQ(second[6], 1.0f) << "the second mesh's second vertex, copied as it is";
    // The indices number each mesh's own vertices.
    EXPECT_EQ(p.indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, /* lines */ 0, 1, /* points */ 1, 0}));
    ASSERT_EQ(p.ranges.size(), 3u);
    // The lines start at 9: mesh 0 reserved only its three whole triangles, 9 of its 10 indices,
    // and the empty mesh reserved none. The lines reserve 6, so the points start at 15, and their
    // index 2, past their two vertices, is dropped.
    const MeshRange expected[] = {
        {model::Primitive::Triangles, 0, 6, 0}, {model::Primitive::Lines, 9, 2, 2}, {model::Primitive::Points, 15, 2, 3}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.ranges[i].primitive, expected[i].primitive) << i;
        EXPECT_EQ(p.ranges[i].first, expected[i].first) << i;
        EXPECT_EQ(p.ranges[i].count, expected[i].count) << i;
        EXPECT_EQ(p.ranges[i].mesh, expected[i].mesh) << i;
    }
}

TEST(MeshPacking, TakesCleanMeshesAsTheyAreWithTheirOwnStreams)
{
    model::Model m;
    m.meshes.push_back(numberedMesh(model::Primitive::Triangles, 3, {0, 1, 2}));
    m.meshes[0].colors.assign(3, {1, 0, 0.5f, 1});
    m.meshes[0].texCoords.assign(3, {0.25f, 0.75f});
    m.meshes.push_back(numberedMesh(model::Primitive::Triangles, 3, {2, 1, 0}));
    m.meshes[1].colors.assign(2, {1, 0, 0, 1});  // not one a vertex: the mesh's colour stands

    const Uploaded p = upload(m);
    ASSERT_EQ(p.layout.streams.size(), 2u);
    EXPECT_EQ(p.layout.streams[0].vertices, 0u);
    EXPECT_EQ(p.layout.streams[0].colors, std::optional<size_t>(80));     // after 72 bytes of vertices
    EXPECT_EQ(p.layout.streams[0].texCoords, std::optional<size_t>(128));  // after 48 bytes of colours
    // The texture coordinates end at 128 + 24 = 152, rounded up to 160. Mesh 1's vertices then end
    // at 232, which vertexBytes rounds up to 240.
    EXPECT_EQ(p.layout.streams[1].vertices, 160u);
    EXPECT_FALSE(p.layout.streams[1].colors);
    EXPECT_EQ(p.layout.vertexBytes, 240u);
    const float* colours = reinterpret_cast<const float*>(p.vertexBuffer.data() + 80);
    EXPECT_EQ(colours[4 * 2 + 2], 0.5f);
    const float* uvs = reinterpret_cast<const float*>(p.vertexBuffer.data() + 128);
    EXPECT_EQ(uvs[2 * 2 + 1], 0.75f);
    EXPECT_EQ(p.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
    ASSERT_EQ(p.ranges.size(), 2u);
    EXPECT_EQ(p.ranges[1].first, 3u);
}
