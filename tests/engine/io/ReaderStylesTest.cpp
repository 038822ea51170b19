// Styles and shaders that change what is drawn, in every encoding.

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixture;
using model::Primitive;

namespace {

// Each test runs once for each encoding. load() records a failed read and returns an empty model,
// so the counts that follow fail rather than crash.
class Styles : public ::testing::TestWithParam<Encoding> {
protected:
    model::Model load(const std::vector<Obj>& objects)
    {
        tmf::ReadResult r = read(objects, GetParam());
        EXPECT_TRUE(r.model) << r.error;
        return r.model ? *r.model : model::Model{};
    }
};

const Obj kTriangle = triangle({0, 0, 0, 1, 0, 0, 0, 1, 0});  // counter-clockwise seen from +z

// The style comes before the geometry so that it is in effect when the geometry is drawn.
std::vector<Obj> styled(Obj style, Obj geometry = kTriangle) { return {std::move(style), std::move(geometry)}; }

// The normal of the first vertex of each triangle, and the winding's normal.
struct Facing {
    float normalZ;
    float windingZ;
};
// The winding is the z of the cross product of edges ab and ac. It is positive when a, b, c turn
// counter-clockwise seen from +z, as kTriangle does (z = 1).
std::vector<Facing> facings(const model::Model& m)
{
    std::vector<Facing> out;
    for (const model::Mesh& mesh : m.meshes)
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const float* a = mesh.vertices[mesh.indices[t]].position;
            const float* b = mesh.vertices[mesh.indices[t + 1]].position;
            const float* c = mesh.vertices[mesh.indices[t + 2]].position;
            const float z = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
            out.push_back({mesh.vertices[mesh.indices[t]].normal[2], z});
        }
    return out;
}

TEST_P(Styles, FillStyleDrawsEdgesOrPoints)
{
    const model::Model edges = load(styled(Obj("FillStyle", "fist").word("Edges", 1)));
    EXPECT_EQ(edges.triangleCount(), 0u);
    // Three edges of a triangle take the place of its one filled face.
    EXPECT_EQ(edges.lineCount(), 3u);
    const model::Model points = load(styled(Obj("FillStyle", "fist").word("Points", 2)));
    EXPECT_EQ(points.pointCount(), 3u);
    // A polygon's edges are its outline, not the triangulation's.
    Obj square("Polygon", "plyg");
    square.u32(4).floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // A square fills as two triangles, but its edges are its four sides, without the diagonal.
    EXPECT_EQ(load(styled(Obj("FillStyle", "fist").word("Edges", 1), square)).lineCount(), 4u);
}

TEST_P(Styles, OrientationAndMirroringKeepFrontFacesCounterClockwise)
{
    struct Case {
        const char* name;
        std::vector<Obj> scene;
        float normalZ;
    };
    const Case cases[] = {
        {"default", {kTriangle}, 1},
        {"clockwise front", styled(Obj("OrientationStyle", "ofdr").word("Clockwise", 1)), -1},
        {"mirrored", styled(Obj("Scale", "scal").floats({1, 1, -1})), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = facings(load(c.scene));
        ASSERT_EQ(f.size(), 1u);
        EXPECT_NEAR(f[0].normalZ, c.normalZ, 1e-5);
        // A positive product means the normal lies on the side from which the winding looks
        // counter-clockwise.
        EXPECT_GT(f[0].windingZ * f[0].normalZ, 0.0f) << "the normal points to the counter-clockwise side";
    }
}

TEST_P(Styles, BackfacingStyleAddsTheBackFaces)
{
    struct Case {
        const char* word;
        uint32_t value;
        std::vector<float> normalZ;
    };
    // Both and Flipped add a back face whose normal is −z after the front. Culled keeps only the
    // front face and CullFront only the back.
    const Case cases[] = {{"Both", 0, {1, -1}}, {"Flipped", 2, {1, -1}}, {"Culled", 1, {1}}, {"CullFront", 3, {-1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto f = facings(load(styled(Obj("BackfacingStyle", "bckf").word(c.word, c.value))));
        ASSERT_EQ(f.size(), c.normalZ.size());
        for (size_t i = 0; i < f.size(); ++i) {
            EXPECT_NEAR(f[i].normalZ, c.normalZ[i], 1e-5);
            EXPECT_GT(f[i].windingZ * f[i].normalZ, 0.0f);
        }
    }
}

TEST_P(Styles, FlatInterpolationGivesFaceNormals)
{
    // Each triangle keeps its own face's normal.
    const model::Model m = load(styled(Obj("InterpolationStyle", "intp").word("None", 0), foldedTriMesh()));
    ASSERT_EQ(m.meshes.size(), 1u);
    const model::Mesh& out = m.meshes[0];
    ASSERT_EQ(out.indices.size(), 6u);
    // sqrt(0.5) ≈ 0.7071, so each face's normal leans 45° from z, toward +x for the first triangle
    // and −x for the second.
    const float s = std::sqrt(0.5f);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(out.vertices[out.indices[k]].normal[0], k < 3 ? s : -s, 1e-5);
        EXPECT_NEAR(out.vertices[out.indices[k]].normal[2], s, 1e-5);
    }
}

TEST_P(Styles, IlluminationDecidesLightingAndHighlights)
{
    // The same shiny triangle under Phong keeps its specular control of 30, and under Lambert it
    // drops to 0.
    const Obj shiny = container(kTriangle, {attributeSet({Obj("SpecularColor", "kspc").floats({1, 1, 1}),
                                                           Obj("SpecularControl", "cspc").floats({30})})});
    const model::Model none = load(styled(Obj("NULLIllumination", "nuil")));
    ASSERT_EQ(none.meshes.size(), 1u);
    EXPECT_FALSE(none.meshes[0].lit);
    const model::Model phong = load(styled(Obj("PhongIllumination", "phil"), shiny));
    ASSERT_EQ(phong.meshes.size(), 1u);
    EXPECT_TRUE(phong.meshes[0].lit);
    EXPECT_EQ(phong.meshes[0].specularControl, 30.0f);
    const model::Model lambert = load(styled(Obj("LambertIllumination", "lmil"), shiny));
    ASSERT_EQ(lambert.meshes.size(), 1u);
    EXPECT_EQ(lambert.meshes[0].specularControl, 0.0f);
}

TEST_P(Styles, HighlightStyleColoursHighlightedGeometry)
{
    // The highlight style carries a yellow diffuse colour. The first triangle, marked as
    // highlighted, shows it in place of its own blue, while the second keeps blue.
    const Obj style = container(Obj("HighlightStyle", "high"), {attributeSet({diffuse(1, 1, 0)})});
    const Obj lit = container(triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}),
                              {attributeSet({diffuse(0, 0, 1), Obj("HighlightState", "hlst").word("True", 1)})});
    const Obj plain = container(triangle({0, 0, 1, 1, 0, 1, 0, 1, 1}), {attributeSet({diffuse(0, 0, 1)})});
    const model::Model m = load({style, lit, plain});
    std::vector<float> reds;
    for (const model::Mesh& mesh : m.meshes)
        for (uint32_t i : mesh.indices)
            reds.push_back(mesh.colorOf(i)[0]);
    // The three corners of the highlighted triangle have red 1, from yellow. The plain blue
    // triangle's three corners have red 0.
    EXPECT_EQ(reds, (std::vector<float>{1, 1, 1, 0, 0, 0}));
}

TEST_P(Styles, SubdivisionStyleSetsTheTessellation)
{
    Obj disk("Disk", "disk");
    const auto coarse = load(styled(Obj("SubdivisionStyle", "sbdv").word("Constant", 0).u32(6).u32(3), disk));
    const auto fine = load(styled(Obj("SubdivisionStyle", "sbdv").word("Constant", 0).u32(60).u32(3), disk));
    // With ten times the subdivision, the disk must gain more than five times the triangles.
    EXPECT_GT(fine.triangleCount(), 5 * coarse.triangleCount());
}

// Each test is named by its encoding.
INSTANTIATE_TEST_SUITE_P(AllEncodings, Styles, ::testing::ValuesIn(kEncodings), encodingName);

}  // namespace
