// Each construct of the format, read from the same scene written as text and
// as binary in both byte orders.

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <numbers>

using namespace fixture;
using model::Primitive;

namespace {

// Every TEST_P below runs once per encoding in kEncodings, so each construct is checked as text
// and as binary in both byte orders.
class Constructs : public ::testing::TestWithParam<Encoding> {
protected:
    // Reads the scene and expects a model.
    const model::Model& load(const std::vector<Obj>& objects)
    {
        // The result is kept so that warnings() reports on the latest load within a test.
        result_ = read(objects, GetParam());
        EXPECT_TRUE(result_.model) << result_.error;
        // On failure an empty model takes its place, so the returned reference stays valid and the
        // test goes on to fail its expectations instead of crashing.
        if (!result_.model)
            result_.model = std::make_shared<model::Model>();
        return *result_.model;
    }
    const std::vector<std::string>& warnings() const { return result_.warnings; }

private:
    tmf::ReadResult result_;
};

// Compares component by component so that a failure names the component that differs.
void expectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[size_t(i)], want[size_t(i)], tolerance) << "component " << i;
}

// Where the transforms before it put the point (1, 2, 3).
struct TransformCase {
    const char* name;
    std::vector<Obj> transforms;
    Vec3 expected;
};

// Worked values for (1, 2, 3): scale (2, 3, 4) gives (2, 6, 12); a quarter turn about z maps (x,
// y) to (-y, x), giving (-2, 1, 3); about x it maps (y, z) to (-z, y), giving (1, -3, 2).
std::vector<TransformCase> transformCases()
{
    // quarter is a right angle in radians; s is the square root of one half, used as a quaternion
    // component.
    const float quarter = float(std::numbers::pi / 2);
    const float s = float(std::sqrt(0.5));
    Obj matrix("Matrix", "mtrx");
    // An identity matrix with (10, 20, 30) in the last row, so it adds that offset: (1, 2, 3)
    // becomes (11, 22, 33).
    matrix.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
    return {
        {"scale", {Obj("Scale", "scal").floats({2, 3, 4})}, {2, 6, 12}},
        {"matrix", {matrix}, {11, 22, 33}},
        {"rotate about z", {Obj("Rotate", "rott").word("Z", 2).floats({quarter})}, {-2, 1, 3}},
        {"rotate about x", {Obj("Rotate", "rott").word("X", 0).floats({quarter})}, {1, -3, 2}},
        {"rotate about a point",
         {Obj("RotateAboutPoint", "rtap").word("Z", 2).floats({quarter, 1, 0, 0})},
         {-1, 0, 3}},
        {"rotate about an axis", {Obj("RotateAboutAxis", "rtaa").floats({1, 0, 0, 0, 0, 2, quarter})}, {-1, 0, 3}},
        {"quaternion", {Obj("Quaternion", "qtrn").floats({s, 0, 0, s})}, {-2, 1, 3}},
        {"reset", {translate(5, 5, 5), Obj("Reset", "rset")}, {1, 2, 3}},
        // The transform nearest to the geometry applies first.
        {"in order", {translate(1, 0, 0), Obj("Rotate", "rott").word("Z", 2).floats({quarter})}, {-1, 1, 3}},
    };
}

TEST_P(Constructs, TransformsMoveGeometryInTheFormatsOrder)
{
    for (const TransformCase& c : transformCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Obj> members = c.transforms;
        // The point goes last so that every transform in the case comes before it in the group. In
        // the "in order" case the rotation applies first: (1, 2, 3) turns to (-2, 1, 3), and the
        // translation then gives (-1, 1, 3).
        members.push_back(point(1, 2, 3));
        const auto& m = load(group(displayGroup(), members));
        const auto points = drawnPositions(m, Primitive::Points);
        ASSERT_EQ(points.size(), 1u);
        expectNear(points[0], c.expected);
    }
}

TEST_P(Constructs, GroupsKeepTheirTransformsUnlessInline)
{
    // Without the Inline state, the group's translation stays inside it and the second point stays
    // at (1, 0, 0). With it, the translation carries on past the group to (11, 0, 0).
    for (const bool isInline : {false, true}) {
        SCOPED_TRACE(isInline ? "inline" : "not inline");
        std::vector<Obj> body;
        if (isInline)
            body.push_back(Obj("DisplayGroupState", "dgst").word("Inline", 1));
        const auto& m = load(join({group(displayGroup(), {translate(10, 0, 0), point(0, 0, 0)}, body),
                                   {point(1, 0, 0)}}));
        const auto points = drawnPositions(m, Primitive::Points);
        ASSERT_EQ(points.size(), 2u);
        expectNear(points[0], {10, 0, 0});
        expectNear(points[1], {isInline ? 11.0f : 1.0f, 0, 0});
    }
}

TEST_P(Constructs, PushAndPopRestoreTheState)
{
    // The translation applies between Push and Pop only, so the first point lands at (5, 0, 0) and
    // the second, after Pop, back at the origin.
    const auto& m = load(group(displayGroup(), {Obj("Push", "push"), translate(5, 0, 0), point(0, 0, 0),
                                                Obj("Pop", "pop "), point(0, 0, 0)}));
    const auto points = drawnPositions(m, Primitive::Points);
    ASSERT_EQ(points.size(), 2u);
    expectNear(points[0], {5, 0, 0});
    expectNear(points[1], {0, 0, 0});
}

TEST_P(Constructs, AttributesInheritFromGroupToGeometryToVertex)
{
    // Group colour green; the second triangle's own set is red; its vertex 2
    // is blue through an Include list.
    Obj vertexList = Obj("VertexAttributeSetList", "vasl").u32(3).word("Include", 0).u32(1).u32(2);
    // Trace: the first triangle's three vertices take the group's green; the second triangle's own
    // set makes its vertices red, except vertex 2, which the Include list turns blue.
    const auto& m = load(group(
        displayGroup(),
        {attributeSet({diffuse(0, 1, 0)}), triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}),
         container(triangle({0, 0, 1, 1, 0, 1, 0, 1, 1}),
                   {attributeSet({diffuse(1, 0, 0)}), container(vertexList, {attributeSet({diffuse(0, 0, 1)})})})}));
    // One colour per drawn index in draw order, across all meshes; the two triangles give six.
    std::vector<std::array<float, 3>> colours;
    for (const model::Mesh& mesh : m.meshes)
        for (uint32_t i : mesh.indices)
            colours.push_back({mesh.colorOf(i)[0], mesh.colorOf(i)[1], mesh.colorOf(i)[2]});
    ASSERT_EQ(colours.size(), 6u);
    const std::vector<std::array<float, 3>> want = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(colours, want);
}

TEST_P(Constructs, TransparencyGivesAlphaAndATranslucentMesh)
{
    // The expected alpha, 0.4, is the transparency colour's second component.
    const auto& m = load({container(triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}),
                                    {attributeSet({Obj("TransparencyColor", "kxpr").floats({0.2f, 0.4f, 0.6f})})})});
    ASSERT_EQ(m.meshes.size(), 1u);
    EXPECT_TRUE(m.meshes[0].translucent);
    EXPECT_FLOAT_EQ(m.meshes[0].colorOf(0)[3], 0.4f);
}

// A TriMesh over `points` points in a strip: triangle i is (i, i+1, i+2).
Obj stripTriMesh(uint32_t points)
{
    // Index width follows the point count: 255 points use 1 byte, 256 and 300 use 2, and 70000 use
    // 4.
    const unsigned width = points <= 0xFF ? 1 : points <= 0xFFFF ? 2 : 4;
    Obj mesh("TriMesh", "tmsh");
    mesh.u32(points - 2).u32(0).u32(0).u32(0).u32(points).u32(0);
    for (uint32_t t = 0; t + 2 < points; ++t)
        mesh.index(t, width).index(t + 1 + t % 2, width).index(t + 2 - t % 2, width);
    for (uint32_t p = 0; p < points; ++p)
        mesh.floats({float(p / 2), float(p % 2), 0});
    mesh.floats({0, 0, 0, float(points), 1, 0}).word("False", 0);
    return mesh;
}

TEST_P(Constructs, TriMeshIndexWidthFollowsThePointCount)
{
    // The counts sit on both sides of each index-width threshold.
    for (const uint32_t points : {4u, 255u, 256u, 300u, 70000u}) {
        SCOPED_TRACE(points);
        const auto& m = load({stripTriMesh(points)});
        EXPECT_EQ(m.triangleCount(), points - 2);
        EXPECT_NEAR(triangleArea(m), (points - 2) * 0.5, 1e-3);
        ASSERT_TRUE(m.bounds);
        // The largest x is (points - 1) / 2 in integers, and the centre is half of it. For 255
        // points that is 127 / 2 = 63.5; for 4 points it is 1 / 2 = 0.5.
        EXPECT_NEAR(m.bounds->center[0], float((points - 1) / 2) / 2.0f, 1e-4);
    }
}

TEST(TextNumbers, ReadExactlyAsFromChars)
{
    // Numbers in the forms writers use, read through a PolyLine: each must be
    // the float that std::from_chars gives for the same text.
    std::mt19937 random(99);
    // Magnitudes range from 10^-12 to 10^12 with a random sign. Every seventh draw on average is
    // scaled to zero, which gives 0 or -0.
    std::uniform_real_distribution<double> magnitude(-12, 12);
    // The eight printf forms are used in turn, one per number.
    const char* forms[] = {"%.6g", "%.9g", "%.3f", "%e", "%.0f", "%.10g", "%+.4f", "%.7e"};
    std::vector<std::string> numbers;
    for (int i = 0; i < 3000; ++i) {
        const double v = (random() % 2 ? -1 : 1) * std::pow(10.0, magnitude(random)) * (random() % 7 == 0 ? 0 : 1);
        char text[64];
        std::snprintf(text, sizeof text, forms[i % 8], v);
        numbers.push_back(text);
    }
    // Hand-picked edge cases: 16777217 is the first integer a float cannot hold exactly;
    // 3.4028235e38 and 1e-45 sit at the ends of the float range; ".5", "5." and "-.25" lack digits
    // on one side.
    numbers.insert(numbers.end(), {"0", "-0", "007", "16777216", "16777217", "0.1", "1e10", "1e-10", "123456789012",
                                   "3.4028235e38", "1.17549435e-38", "1e-45", ".5", "5.", "-.25"});
    // Each PolyLine vertex takes three numbers, so the list is padded to a multiple of three.
    while (numbers.size() % 3 != 0)
        numbers.push_back("1");
    std::string text = "3DMetafile ( 1 6 Normal toc> )\nPolyLine ( " + std::to_string(numbers.size() / 3);
    for (const std::string& n : numbers)
        text += " " + n;
    text += " )\n";
    // The hand-built text is read directly, without an Obj scene or a parameterised encoding.
    const tmf::ReadResult r = read(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(r.model) << r.error;
    std::vector<float> read;
    for (const model::Vertex& v : r.model->meshes.at(0).vertices)
        read.insert(read.end(), v.position, v.position + 3);
    ASSERT_EQ(read.size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        float expected = 0;
        const std::string& n = numbers[i];
        // A leading '+' is skipped because std::from_chars does not accept it.
        const char* begin = n.data() + (n[0] == '+');
        std::from_chars(begin, n.data() + n.size(), expected);
        EXPECT_EQ(read[i], expected) << n;
    }
}

TEST(LargeArrays, ReadAlikeInTextAndBinary)
{
    // Long runs of numbers in text are read in pieces; a comment among them
    // makes them be read in one run.
    const Obj mesh = stripTriMesh(120'000);
    std::vector<uint8_t> commented = write({mesh}, Encoding::Text);
    const std::string text(commented.begin(), commented.end());
    // The note goes at the first space past the middle, so it falls between two numbers deep
    // inside the long run. Its parentheses must not be taken as structure.
    const size_t middle = text.find(' ', text.size() / 2);
    const std::string note = " # a note (with parentheses)\n";
    commented.insert(commented.begin() + long(middle), note.begin(), note.end());
    // The big-endian binary read serves as the reference that both texts must match exactly.
    const tmf::ReadResult binary = read({mesh}, Encoding::BigEndian);
    ASSERT_TRUE(binary.model);
    for (const auto& file : {write({mesh}, Encoding::Text), commented}) {
        const tmf::ReadResult r = read(file);
        ASSERT_TRUE(r.model) << r.error;
        ASSERT_EQ(r.model->meshes.size(), 1u);
        const model::Mesh& a = r.model->meshes[0];
        const model::Mesh& b = binary.model->meshes[0];
        // Positions are compared for exact equality, not within a tolerance.
        EXPECT_EQ(a.indices, b.indices);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        for (size_t i = 0; i < a.vertices.size(); ++i)
            ASSERT_TRUE(std::equal(a.vertices[i].position, a.vertices[i].position + 3, b.vertices[i].position)) << i;
    }
}

TEST_P(Constructs, TriMeshAttributeArraysGiveNormalsUVsAndFaceColours)
{
    Obj mesh("TriMesh", "tmsh");
    mesh.u32(2).u32(1).u32(0).u32(0).u32(4).u32(2);
    // Two triangles, (0, 1, 2) and (0, 2, 3), split the unit square.
    for (uint32_t i : {0, 1, 2, 0, 2, 3})
        mesh.index(i, 1);
    mesh.floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).floats({0, 0, 0, 1, 1, 0}).word("False", 0);
    Obj normals = Obj("AttributeArray", "atar").u32(3).u32(0).u32(2).u32(0).u32(0);
    // Length 5 along z; the test expects every normal to come out as unit +z.
    normals.floats({0, 0, 5, 0, 0, 5, 0, 0, 5, 0, 0, 5});  // not unit length
    Obj uvs = Obj("AttributeArray", "atar").u32(1).u32(0).u32(2).u32(1).u32(0);
    uvs.floats({0, 0, 1, 0, 1, 1, 0, 1});
    Obj faceColours = Obj("AttributeArray", "atar").u32(5).u32(0).u32(0).u32(0).u32(0);
    // Three floats per triangle: the first triangle red, the second blue.
    faceColours.floats({1, 0, 0, 0, 0, 1});
    const auto& m = load({container(mesh, {faceColours, normals, uvs})});
    ASSERT_EQ(m.meshes.size(), 1u);
    const model::Mesh& out = m.meshes[0];
    ASSERT_EQ(out.indices.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        const model::Vertex& v = out.vertices[out.indices[k]];
        const model::Color& color = out.colorOf(out.indices[k]);
        const model::TexCoord uv = out.texCoordOf(out.indices[k]);
        EXPECT_NEAR(v.normal[2], 1.0f, 1e-6);
        // Indices 0 to 2 belong to the first, red triangle; 3 to 5 to the blue one.
        EXPECT_EQ(color[0], k < 3 ? 1.0f : 0.0f);
        EXPECT_EQ(color[2], k < 3 ? 0.0f : 1.0f);
        // The picture's rows run from the top: v is flipped.
        EXPECT_FLOAT_EQ(uv[0], v.position[0]);
        // Each vertex's uv equals its x and y position, so the expected v is 1 - y.
        EXPECT_FLOAT_EQ(uv[1], 1.0f - v.position[1]);
    }
}

TEST_P(Constructs, GivenNormalsAreMadeUnitLengthBitForBit)
{
    // Vertices are written in blocks, four at a time: enough points for
    // several stretches of them and a tail of three. Each given normal
    // becomes exactly x / |x| as single floats compute it; one without a
    // usable length (zero, too short or too long to square) gets the smooth
    // normal, here (0, 0, -1) as the strip faces -z. A scale by a power of
    // two changes no bit of a unit vector.
    constexpr uint32_t points = 2 * 4096 + 3 * 64 + 7;
    Obj mesh = stripTriMesh(points);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> component(-2.0f, 2.0f);
    std::vector<float> normals;
    for (uint32_t p = 0; p < points; ++p)
        normals.insert(normals.end(), {component(random), component(random), component(random)});
    const std::vector<std::pair<uint32_t, Vec3>> special = {
        {0, {0, 0, 0}},         {5, {1e-16f, 0, 0}},   {63, {0, 1e16f, 0}},       {64, {0, 1, 0}},
        {4095, {0, 0, 2e-16f}}, {4096, {3e15f, 0, 0}}, {points - 2, {0, 0, -1}}, {points - 1, {0, 0, 0}}};
    for (const auto& [p, n] : special)
        std::copy(n.begin(), n.end(), &normals[3 * p]);
    mesh.fields[5].value = 1;  // one attribute array for the points: their normals
    const Obj array = Obj("AttributeArray", "atar").u32(3).u32(0).u32(2).u32(0).u32(0).floats(normals);
    // Both runs must give the same bits, because the scale is by two.
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "scaled" : "as given");
        std::vector<Obj> scene;
        if (scaled)
            scene.push_back(Obj("Scale", "scal").floats({2, 2, 2}));
        scene.push_back(container(mesh, {array}));
        const auto& m = load(scene);
        ASSERT_EQ(m.meshes.size(), 1u);
        const model::Vertices& vertices = m.meshes[0].vertices;
        ASSERT_EQ(vertices.size(), points);
        for (uint32_t p = 0; p < points; ++p) {
            const float x = normals[3 * p], y = normals[3 * p + 1], z = normals[3 * p + 2];
            const float square = x * x + y * y + z * z;
            const float* got = vertices[p].normal;
            // The same length range the reader is expected to use; outside it the point gets the
            // strip's smooth normal (0, 0, -1).
            if (square > 1e-30f && square < 1e30f) {
                const float scale = 1.0f / std::sqrt(square);
                // Exact equality: the normal must be x times the float reciprocal of the root, not
                // merely close to it.
                ASSERT_EQ(got[0], x * scale) << p;
                ASSERT_EQ(got[1], y * scale) << p;
                ASSERT_EQ(got[2], z * scale) << p;
            } else {
                expectNear({got[0], got[1], got[2]}, {0, 0, -1});
            }
        }
    }
}

TEST_P(Constructs, TrianglesWithMissingVerticesAreLeftOut)
{
    Obj mesh("TriMesh", "tmsh");
    mesh.u32(3).u32(0).u32(0).u32(0).u32(4).u32(0);
    // Index 9 is outside the 4 points, so the middle triangle is dropped. That leaves (0, 1, 2)
    // and (0, 2, 3), the unit square of area 1.
    for (uint32_t i : {0, 1, 2, 0, 9, 3, 0, 2, 3})
        mesh.index(i, 1);
    mesh.floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).floats({0, 0, 0, 1, 1, 0}).word("False", 0);
    // Clockwise orientation turns the square's normal to -z. The dropped triangle is expected to
    // give exactly one warning.
    const auto& m = load({Obj("OrientationStyle", "ofdr").word("Clockwise", 1), mesh});
    EXPECT_EQ(m.triangleCount(), 2u);
    EXPECT_NEAR(triangleArea(m), 1.0, 1e-6);
    ASSERT_EQ(m.meshes.size(), 1u);
    EXPECT_NEAR(m.meshes[0].vertices[0].normal[2], -1.0f, 1e-6);
    EXPECT_EQ(warnings().size(), 1u);
}

TEST_P(Constructs, TriMeshWithoutNormalsGetsSmoothOnes)
{
    // The shared edge's normal is the average of the two faces' normals.
    const auto& m = load({foldedTriMesh()});
    ASSERT_EQ(m.meshes.size(), 1u);
    const model::Vertex& shared = m.meshes[0].vertices[0];
    EXPECT_NEAR(shared.normal[0], 0.0f, 1e-5);
    EXPECT_NEAR(shared.normal[2], 1.0f, 1e-5);
}

TEST_P(Constructs, PolygonsWithHolesFillByTheEvenOddRule)
{
    // Outer square 4 x 4 = 16 less the hole 2 x 2 = 4 gives area 12 for both the general polygon
    // and the mesh.
    const std::vector<float> outer = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    const std::vector<float> hole = {1, 1, 0, 1, 3, 0, 3, 3, 0, 3, 1, 0};
    Obj general("GeneralPolygon", "gpgn");
    general.u32(2).u32(4).floats(outer).u32(4).floats(hole);
    Obj mesh("Mesh", "mesh");
    // The second loop, given with a negative count, must act as a hole, as the expected area of 12
    // shows.
    mesh.u32(8).floats(outer).floats(hole).u32(1).u32(1);
    mesh.i32(4).u32(0).u32(1).u32(2).u32(3).i32(-4).u32(4).u32(5).u32(6).u32(7);
    Obj concave("Polygon", "plyg");  // an L of three unit squares
    // The L covers three unit squares and is concave at (1, 1), so a fan from one corner would
    // give the wrong area.
    concave.u32(6).floats({0, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0});
    for (const auto& [name, object, area] :
         {std::tuple{"general polygon", general, 12.0}, std::tuple{"mesh", mesh, 12.0},
          std::tuple{"concave polygon", concave, 3.0}}) {
        SCOPED_TRACE(name);
        const auto& m = load({object});
        EXPECT_NEAR(triangleArea(m), area, 1e-4);
        for (const model::Mesh& out : m.meshes)
            for (const model::Vertex& v : out.vertices)
                EXPECT_NEAR(v.normal[2], 1.0f, 1e-5);
    }
}

TEST_P(Constructs, MeshFacesTakeTheirFaceAttributeSets)
{
    Obj mesh("Mesh", "mesh");
    // Two quads share an edge: face 0 is the unit square (0, 1, 2, 3) and face 1 is (1, 4, 5, 2).
    // Each splits into two triangles, six indices.
    mesh.u32(6).floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0}).u32(2).u32(0);
    mesh.i32(4).u32(0).u32(1).u32(2).u32(3).i32(4).u32(1).u32(4).u32(5).u32(2);
    // Exclude with face 0 listed applies the blue set to every other face, here face 1 alone.
    Obj faces = Obj("FaceAttributeSetList", "fasl").u32(2).word("Exclude", 1).u32(1).u32(0);
    const auto& m = load({container(mesh, {container(faces, {attributeSet({diffuse(0, 0, 1)})})})});
    size_t blue = 0, white = 0;
    for (const model::Mesh& out : m.meshes)
        for (uint32_t i : out.indices)
            (out.colorOf(i)[2] == 1.0f && out.colorOf(i)[0] == 0.0f ? blue : white) += 1;
    EXPECT_EQ(blue, 6u);  // face 1: two triangles
    EXPECT_EQ(white, 6u);
}

TEST_P(Constructs, SimpleGeometryGivesItsPrimitives)
{
    Obj polyLine("PolyLine", "plyl");
    // Three points give two segments.
    polyLine.u32(3).floats({0, 0, 0, 1, 0, 0, 1, 1, 0});
    Obj triGrid("TriGrid", "trig");
    // A 2 by 3 grid has 1 x 2 cells, each split into two triangles: 4.
    triGrid.u32(2).u32(3).floats({0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0});
    Obj polyhedron("Polyhedron", "plhd");
    // Four points and four triangular faces: a tetrahedron.
    polyhedron.u32(4).u32(0).u32(4).floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    for (uint32_t i : {0, 2, 1, 7, 0, 1, 3, 7, 0, 3, 2, 7, 1, 2, 3, 7})
        polyhedron.u32(i);
    Obj marker("Marker", "mrkr");
    marker.floats({1, 2, 3}).i32(0).i32(0).u32(8).u32(1).u32(1).word("BigEndian", 0).raw({0xFF});
    struct Case {
        const char* name;
        Obj object;
        size_t triangles, lines, points;
    };
    const Case cases[] = {
        {"point", point(1, 2, 3), 0, 0, 1},
        {"line", Obj("Line", "line").floats({0, 0, 0, 1, 1, 1}), 0, 1, 0},
        {"polyline", polyLine, 0, 2, 0},
        {"triangle", triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}), 1, 0, 0},
        {"trigrid", triGrid, 4, 0, 0},
        {"polyhedron", polyhedron, 4, 0, 0},
        {"default box", Obj("Box", "box "), 12, 0, 0},
        {"marker", marker, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& m = load({c.object});
        EXPECT_EQ(m.triangleCount(), c.triangles);
        EXPECT_EQ(m.lineCount(), c.lines);
        EXPECT_EQ(m.pointCount(), c.points);
    }
}

TEST_P(Constructs, BoxIsTheParallelepipedOfItsAxes)
{
    Obj box("Box", "box ");
    // Axes (0, 2, 0), (0, 0, 3) and (4, 0, 0) from origin (1, 1, 1). The area is 2 * (6 + 12 + 8)
    // = 52. The centre is the origin plus half the axes' sum: (3, 2, 2.5).
    box.floats({0, 2, 0, 0, 0, 3, 4, 0, 0, 1, 1, 1});
    const auto& m = load({box});
    EXPECT_NEAR(triangleArea(m), 2 * (2 * 3 + 3 * 4 + 4 * 2), 1e-4);
    ASSERT_TRUE(m.bounds);
    expectNear({m.bounds->center[0], m.bounds->center[1], m.bounds->center[2]}, {3, 2, 2.5f});
    // Every face looks away from the centre.
    for (const model::Mesh& out : m.meshes)
        for (const model::Vertex& v : out.vertices) {
            const float d[3] = {v.position[0] - 3, v.position[1] - 2, v.position[2] - 2.5f};
            // A positive dot product of the offset from the centre with the normal means the face
            // points outward.
            EXPECT_GT(d[0] * v.normal[0] + d[1] * v.normal[1] + d[2] * v.normal[2], 0.0f);
        }
}

TEST_P(Constructs, AnalyticShapesAndTheirCapAttributeSets)
{
    Obj cylinder("Cylinder", "cyln");
    // Axis (0, 0, 2) from the origin with unit radius axes: radius 1, height 2, so every vertex
    // must stay inside that cylinder.
    cylinder.floats({0, 0, 2, 0, 1, 0, 1, 0, 0, 0, 0, 0});
    const auto& m = load({container(cylinder, {Obj("Caps", "caps").word("Top | Bottom", 3),
                                               container(Obj("TopCapAttributeSet", "tcas"),
                                                         {attributeSet({diffuse(1, 0, 0)})})})});
    ASSERT_GT(m.triangleCount(), 0u);
    size_t red = 0;
    for (const model::Mesh& out : m.meshes)
        for (size_t i = 0; i < out.vertices.size(); ++i) {
            const model::Vertex& v = out.vertices[i];
            EXPECT_LE(std::hypot(v.position[0], v.position[1]), 1.0f + 1e-5f);
            EXPECT_GE(v.position[2], -1e-5f);
            EXPECT_LE(v.position[2], 2.0f + 1e-5f);
            // The default colour has green 1, so green 0 picks out the vertices that the red
            // top-cap set reached.
            if (out.colorOf(i)[1] == 0.0f) {
                ++red;
                EXPECT_NEAR(v.position[2], 2.0f, 1e-5);  // only the top cap
                EXPECT_NEAR(v.normal[2], 1.0f, 1e-5);
            }
        }
    EXPECT_GT(red, 0u);
}

TEST_P(Constructs, CurvesBecomeLines)
{
    Obj ellipse("Ellipse", "elps");
    // Both radius axes have length 2 and the origin is at z = 1: a circle of radius 2 in the plane
    // z = 1.
    ellipse.floats({2, 0, 0, 0, 2, 0, 0, 0, 1});
    // A quarter circle as a rational quadratic curve (homogeneous points).
    const float w = float(std::sqrt(0.5));
    Obj curve("NURBCurve", "nrbc");
    // Order 3 with three homogeneous control points, the middle weighted w, and knots 0, 0, 0, 1,
    // 1, 1. This traces a unit quarter circle at z = 0.
    curve.u32(3).u32(3).floats({1, 0, 0, 1, w, w, 0, w, 0, 1, 0, 1}).floats({0, 0, 0, 1, 1, 1});
    for (const auto& [name, object, radius, z] : {std::tuple{"ellipse", ellipse, 2.0f, 1.0f},
                                                  std::tuple{"nurb curve", curve, 1.0f, 0.0f}}) {
        SCOPED_TRACE(name);
        const auto& m = load({object});
        // More than eight segments, so the check below tests points along the curve and not just
        // the ends.
        ASSERT_GT(m.lineCount(), 8u);
        for (const Vec3& p : drawnPositions(m, Primitive::Lines)) {
            EXPECT_NEAR(std::hypot(p[0], p[1]), radius, 1e-4);
            EXPECT_NEAR(p[2], z, 1e-5);
        }
    }
}

TEST_P(Constructs, NurbPatchIsTessellated)
{
    Obj patch("NURBPatch", "nrbp");
    // A bilinear patch over the unit square's corners, so its triangles must add up to area 1.
    patch.u32(2).u32(2).u32(2).u32(2).floats({0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1});
    patch.floats({0, 0, 1, 1}).floats({0, 0, 1, 1});
    const auto& m = load({patch});
    EXPECT_NEAR(triangleArea(m), 1.0, 1e-4);
}

// A 2x2 RGB32 picture: red, green / blue, white.
Obj pixmap()
{
    // Each pixel takes four bytes with its colour in the last three.
    return Obj("PixmapTexture", "txpm")
        .u32(2).u32(2).u32(8).u32(32).word("RGB32", 0).word("BigEndian", 0).word("BigEndian", 0)
        .raw({0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255});
}

TEST_P(Constructs, TextureShadersGiveDecodedTextures)
{
    Obj mipmap("MipmapTexture", "txmm");
    mipmap.word("False", 0).word("RGB32", 0).word("BigEndian", 0).word("BigEndian", 0).u32(2).u32(2).u32(8).u32(0);
    mipmap.raw({0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255});
    for (const Obj& picture : {pixmap(), mipmap}) {
        SCOPED_TRACE(picture.textName);
        Obj shader = container(Obj("TextureShader", "txsu"),
                               {picture, Obj("Shader", "shdr").word("Clamp", 1).word("Wrap", 0)});
        const auto& m = load({container(triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}), {attributeSet({shader})})});
        ASSERT_EQ(m.textures.size(), 1u);
        const model::Texture& t = m.textures[0];
        EXPECT_EQ(t.width, 2u);
        EXPECT_EQ(t.height, 2u);
        EXPECT_FALSE(t.repeatU);
        EXPECT_TRUE(t.repeatV);
        // The decoded picture is RGBA in row order with alpha 255, and the unused first byte of
        // each pixel is dropped.
        const model::Pixels rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        EXPECT_EQ(t.rgba, rgba);
        ASSERT_EQ(m.meshes.size(), 1u);
        EXPECT_EQ(m.meshes[0].texture, 0);
    }
}

TEST_P(Constructs, ShaderUVTransformMovesTextureCoordinates)
{
    Obj shader = container(Obj("TextureShader", "txsu"),
                           {Obj("ShaderUVTransform", "sduv").floats({2, 0, 0, 0, 1, 0, 0.5f, 0, 1}), pixmap()});
    // Only vertex 1 is included, so only it carries the SurfaceUV below.
    Obj uv = Obj("VertexAttributeSetList", "vasl").u32(3).word("Include", 0).u32(1).u32(1);
    const auto& m = load({container(triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}),
                                    {attributeSet({shader}),
                                     container(uv, {attributeSet({Obj("SurfaceUV", "sruv").floats({0.25f, 0.5f})})})})});
    ASSERT_EQ(m.meshes.size(), 1u);
    const model::TexCoord mapped = m.meshes[0].texCoordOf(1);
    EXPECT_FLOAT_EQ(mapped[0], 0.25f * 2 + 0.5f);
    EXPECT_FLOAT_EQ(mapped[1], 1.0f - 0.5f);
}

TEST_P(Constructs, SharedObjectsAreReadThroughTheTableOfContents)
{
    // One attribute set and one triangle, each stored once and used twice.
    const auto& m = load(join({
        group(displayGroup(), {container(triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}).label("shape"),
                                         {attributeSet({diffuse(1, 0, 0)}).label("red")})}),
        group(displayGroup(), {translate(5, 0, 0), reference(2)}),
        {container(triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}), {reference(1)})},
        {tableOfContents({{1, "red"}, {2, "shape"}})},
    }));
    const auto positions = drawnPositions(m, Primitive::Triangles);
    ASSERT_EQ(positions.size(), 9u);
    // Index 3 is the first vertex of the second triangle, the referenced shape moved by 5.
    expectNear(positions[3], {5, 0, 0});  // the instance
    for (const model::Mesh& out : m.meshes)
        for (size_t i = 0; i < out.vertices.size(); ++i)
            EXPECT_EQ(out.colorOf(i)[1], 0.0f) << "every triangle is red";
    EXPECT_TRUE(warnings().empty());
}

TEST_P(Constructs, GroupKinds)
{
    const Obj a = point(1, 0, 0), b = point(2, 0, 0);
    struct Case {
        const char* name;
        std::vector<Obj> scene;
        std::vector<Vec3> drawn;
    };
    const Case cases[] = {
        // Transforms first, whatever the order in the file.
        {"ordered", group(Obj("OrderedDisplayGroup", "ordg"), {a, translate(0, 5, 0)}), {{1, 5, 0}}},
        // The first member that draws anything.
        {"proxy", group(Obj("IOProxyDisplayGroup", "iopx"), {a, b}), {{1, 0, 0}}},
        {"not drawn",
         join({group(displayGroup(), {a}, {Obj("DisplayGroupState", "dgst").word("DoNotDraw", 2)}), {b}}),
         {{2, 0, 0}}},
        {"info", join({group(Obj("InfoGroup", "info"), {a}), {b}}), {{2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& m = load(c.scene);
        const auto points = drawnPositions(m, Primitive::Points);
        ASSERT_EQ(points.size(), c.drawn.size());
        for (size_t i = 0; i < points.size(); ++i)
            expectNear(points[i], c.drawn[i]);
    }
}

TEST_P(Constructs, ObjectsAViewerDoesNotNeedAreSkippedQuietly)
{
    // Camera, light, view hints and a shadow style add nothing to the model, and no warning is
    // expected for them.
    Obj camera = container(Obj("ViewAngleAspectCamera", "vana").floats({1, 1.5f}),
                           {Obj("CameraPlacement", "cmpl").floats({0, 0, 5, 0, 0, 0, 0, 1, 0}),
                            Obj("CameraRange", "cmrg").floats({1, 10})});
    Obj light = container(Obj("AmbientLight", "ambn"), {Obj("Light", "lght").word("True", 1).floats({1, 1, 1, 1})});
    Obj hints = container(Obj("ViewHints", "vwhn"), {camera, light});
    const auto& m = load({hints, Obj("CastShadowsStyle", "cash").word("False", 0), point(0, 0, 0)});
    EXPECT_EQ(m.pointCount(), 1u);
    EXPECT_TRUE(warnings().empty());
}

TEST_P(Constructs, UnknownObjectsAreSkippedWithAWarning)
{
    const bool text = GetParam() == Encoding::Text;
    // Text names the unknown type directly. Binary first declares the name with a Type object tied
    // to type -1, then writes the object under that type.
    Obj unknown = text ? Obj("Example:Gadget", -1) : Obj("", -1);
    unknown.floats({1, 2, 3});
    std::vector<Obj> scene;
    if (!text)
        scene.push_back(Obj("Type", "type").i32(-1).string("Example:Gadget"));
    scene.push_back(unknown);
    scene.push_back(Obj("Gizmo", "gzmo").u32(7));
    scene.push_back(point(0, 0, 0));
    const auto& m = load(scene);
    EXPECT_EQ(m.pointCount(), 1u);
    // One warning for the declared unknown type, which must come first and name it, and one for
    // Gizmo.
    ASSERT_EQ(warnings().size(), 2u);
    EXPECT_NE(warnings()[0].find("Example:Gadget"), std::string::npos);
}

// Runs the Constructs tests once per encoding, each named by encodingName.
INSTANTIATE_TEST_SUITE_P(AllEncodings, Constructs, ::testing::ValuesIn(kEncodings), encodingName);

}  // namespace
