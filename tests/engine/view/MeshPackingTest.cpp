#include "MeshPacking.h"

#include <gtest/gtest.h>

#include <cmath>

using view::MeshRange;
using view::PackedModel;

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

    const PackedModel p = view::packModel(m);
    EXPECT_EQ(p.vertexBase, (std::vector<uint32_t>{0, 4, 7, 10}));
    EXPECT_EQ(p.vertexCount, 12u);
    EXPECT_EQ(p.indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, /* lines */ 7, 8, /* points */ 11, 10}));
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
