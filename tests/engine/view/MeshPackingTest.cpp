#include "MeshPacking.h"

#include <gtest/gtest.h>

#include <cmath>

using view::MeshRange;
using view::BufferLayout;

namespace {

model::Mesh meshOf(model::Primitive p, int vertices, std::vector<uint32_t> indices)
{
    model::Mesh mesh;
    mesh.primitive = p;
    mesh.vertices.resize(size_t(vertices));
    for (int i = 0; i < vertices; ++i)
        mesh.vertices[size_t(i)].position[0] = float(i);
    mesh.indices = std::move(indices);
    return mesh;
}

}  // namespace

TEST(MeshPacking, SharesOneVertexBufferAndDropsPrimitivesItCannotDraw)
{
    model::Model m;
    m.meshes.push_back(meshOf(model::Primitive::Triangles, 4, {0, 1, 2, 0, 2, 9, 1, 3, 2, 3}));  // 9 is no vertex; a stray index
    m.meshes.push_back(meshOf(model::Primitive::Lines, 3, {}));                                 // nothing to draw
    m.meshes.push_back(meshOf(model::Primitive::Lines, 3, {0, 1, 1, 2, 2, 0}));
    m.meshes[2].vertices[2].position[2] = std::nanf("");
    m.meshes.push_back(meshOf(model::Primitive::Points, 2, {1, 2, 0}));

    const BufferLayout p = view::layOut(m);
    // Each mesh's vertices where the one before ends, at 16-byte boundaries.
    ASSERT_EQ(p.streams.size(), 4u);
    const size_t starts[] = {0, 96, 176, 256};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.streams[i].vertices, starts[i]) << i;
        EXPECT_FALSE(p.streams[i].colors || p.streams[i].texCoords) << i;
    }
    EXPECT_EQ(p.vertexBytes, 304u);
    // Only the meshes with primitives that cannot be drawn have their indices copied.
    using Kept = std::optional<std::vector<uint32_t>>;
    EXPECT_EQ(p.keptIndices, (std::vector<Kept>{std::vector<uint32_t>{0, 1, 2, 1, 3, 2}, std::nullopt,
                                                std::vector<uint32_t>{0, 1}, std::vector<uint32_t>{1, 0}}));
    EXPECT_EQ(p.indexCount, 10u);
    ASSERT_EQ(p.ranges.size(), 3u);
    const MeshRange expected[] = {
        {model::Primitive::Triangles, 0, 6, 0}, {model::Primitive::Lines, 6, 2, 2}, {model::Primitive::Points, 8, 2, 3}};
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
    m.meshes.push_back(meshOf(model::Primitive::Triangles, 3, {0, 1, 2}));
    m.meshes[0].colors.assign(3, {1, 0, 0, 1});
    m.meshes[0].texCoords.assign(3, {0, 0});
    m.meshes.push_back(meshOf(model::Primitive::Triangles, 3, {2, 1, 0}));
    m.meshes[1].colors.assign(2, {1, 0, 0, 1});  // not one a vertex: the mesh's colour stands

    const BufferLayout p = view::layOut(m);
    ASSERT_EQ(p.streams.size(), 2u);
    EXPECT_EQ(p.streams[0].vertices, 0u);
    EXPECT_EQ(p.streams[0].colors, std::optional<size_t>(80));     // after 72 bytes of vertices
    EXPECT_EQ(p.streams[0].texCoords, std::optional<size_t>(128));  // after 48 bytes of colours
    EXPECT_EQ(p.streams[1].vertices, 160u);
    EXPECT_FALSE(p.streams[1].colors);
    EXPECT_EQ(p.vertexBytes, 240u);
    EXPECT_EQ(p.keptIndices, (std::vector<std::optional<std::vector<uint32_t>>>(2)));
    ASSERT_EQ(p.ranges.size(), 2u);
    EXPECT_EQ(p.ranges[1].first, 3u);
    EXPECT_EQ(p.indexCount, 6u);
}
