// Damaged, hostile and wrong input: an error or what could be read, never a
// crash, a hang or an unbounded allocation.

#include "ReaderTestSupport.h"
#include "io/MappedFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

namespace {

// What any read must give: a model that is safe to draw, or a reason.
void expectSane(const tmf::ReadResult& r)
{
    if (!r.model) {
        EXPECT_FALSE(r.error.empty());
        return;
    }
    EXPECT_TRUE(r.error.empty());
    const model::Model& m = *r.model;
    ASSERT_TRUE(m.bounds);
    EXPECT_TRUE(std::isfinite(m.bounds->radius));
    for (const model::Mesh& mesh : m.meshes) {
        // Each primitive takes a fixed number of indices: three for triangles, two for lines, one
        // for points. An index list whose length is not a multiple of that would leave a partial
        // primitive at its end.
        const size_t per = mesh.primitive == model::Primitive::Triangles ? 3 : mesh.primitive == model::Primitive::Lines ? 2 : 1;
        EXPECT_EQ(mesh.indices.size() % per, 0u);
        for (uint32_t i : mesh.indices)
            ASSERT_LT(i, mesh.vertices.size());
        // Only the upper bound is checked here, so a mesh's texture number must stay below the
        // count of textures the model holds.
        EXPECT_LT(mesh.texture, int(m.textures.size()));
    }
    // Each texture stores four bytes per pixel, so its pixel buffer must be exactly width times
    // height times four bytes long.
    for (const model::Texture& t : m.textures)
        EXPECT_EQ(t.rgba.size(), size_t(t.width) * t.height * 4);
}

// Turns text into the byte form that read() takes. The text encoding is tested by passing whole
// files written as strings.
std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Scenes that use most of the reader: arrays, lists, references, groups,
// textures, shapes.
std::vector<std::vector<Obj>> sampleScenes()
{
    Obj mesh("TriMesh", "tmsh");
    // The six counts are triangles, triangle attribute types, edges, edge attribute types, points
    // and vertex attribute types. The second argument of index() is the index's width in bytes:
    // one byte is used here for four points, two bytes further down for 3000 points and four bytes
    // for 200000.
    mesh.u32(2).u32(1).u32(0).u32(0).u32(4).u32(1);
    for (uint32_t i : {0, 1, 2, 0, 2, 3})
        mesh.index(i, 1);
    mesh.floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0}).word("False", 0);
    // Six floats make one colour for each of the mesh's two triangles. The normals array below has
    // twelve floats, one normal for each of its four points.
    Obj colours = Obj("AttributeArray", "atar").u32(5).u32(0).u32(0).u32(0).u32(0).floats({1, 0, 0, 0, 1, 0});
    Obj normals = Obj("AttributeArray", "atar").u32(3).u32(0).u32(2).u32(0).u32(0);
    normals.floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    // A one-by-one pixmap with four bytes to a row, so the four raw bytes are its whole image.
    Obj shader = container(Obj("TextureShader", "txsu"),
                           {Obj("PixmapTexture", "txpm").u32(1).u32(1).u32(4).u32(32).word("RGB32", 0)
                                .word("BigEndian", 0).word("BigEndian", 0).raw({0, 1, 2, 3})});
    Obj holes("Mesh", "mesh");
    // Eight points: a 4 by 4 outer square and a 2 by 2 inner square inside it, forming one face.
    holes.u32(8).floats({0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 1, 1, 0, 1, 3, 0, 3, 3, 0, 3, 1, 0}).u32(1).u32(1);
    // The second loop's vertex count is negative. The format uses that to mark a contour cut out
    // of the face, which leaves a square with a square hole.
    holes.i32(4).u32(0).u32(1).u32(2).u32(3).i32(-4).u32(4).u32(5).u32(6).u32(7);
    Obj cone("Cone", "cone");
    cone.floats({0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1});
    // Two scenes. The first translates a group, gives its mesh an attribute set labelled "s" and
    // reuses that set through reference 1 of the table of contents. The second sets the
    // subdivision, then draws the holed mesh and a cone with a bottom cap.
    return {
        join({group(displayGroup(), {translate(1, 0, 0), container(mesh, {colours, normals, attributeSet({shader}).label("s")})}),
              {container(triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}), {reference(1)}), tableOfContents({{1, "s"}})}}),
        {Obj("SubdivisionStyle", "sbdv").word("Constant", 0).u32(5).u32(4), holes,
         container(cone, {Obj("Caps", "caps").word("Bottom", 2)})},
    };
}

std::vector<std::vector<uint8_t>> sampleFiles()
{
    std::vector<std::vector<uint8_t>> files;
    // Every scene is written once in each encoding, so every later loop covers all encodings.
    for (const auto& scene : sampleScenes())
        for (Encoding e : kEncodings)
            files.push_back(write(scene, e));
    return files;
}

TEST(Hostile, SampleFilesReadCleanly)
{
    for (const auto& file : sampleFiles()) {
        const tmf::ReadResult r = read(file);
        ASSERT_TRUE(r.model) << r.error;
        // The message after << is evaluated only when the expectation fails, so front() is never
        // called on an empty list of warnings.
        EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    }
}

TEST(Hostile, EveryTruncationReadsOrFailsCleanly)
{
    // Each prefix of each sample file is read, from zero bytes up to one byte short of the whole
    // file. This cuts every object, count and header at every byte.
    for (const auto& file : sampleFiles())
        for (size_t length = 0; length < file.size(); ++length) {
            // The length is cast to long because an iterator difference is signed.
            const std::vector<uint8_t> part(file.begin(), file.begin() + long(length));
            SCOPED_TRACE(length);
            expectSane(read(part));
        }
}

TEST(Hostile, RandomlyDamagedFilesReadOrFailCleanly)
{
    // A fixed seed makes the same damage happen on every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    for (const auto& file : sampleFiles())
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> damaged = file;
            // From one to six edits per round.
            const int edits = 1 + int(random() % 6);
            for (int e = 0; e < edits; ++e) {
                // The position is taken from the current size, so it stays in range after the
                // erasures of earlier edits.
                const size_t at = random() % damaged.size();
                // The four kinds of edit are a random byte, a single flipped bit, a byte picked
                // from a short list, and an erased byte. The erasure shifts everything after it.
                switch (random() % 4) {
                case 0: damaged[at] = uint8_t(random()); break;
                case 1: damaged[at] ^= uint8_t(1u << (random() % 8)); break;
                // The list holds bytes at the ends of the signed and unsigned byte ranges, and
                // characters of the text syntax, so damage also lands on delimiters, signs and
                // digits.
                case 2: damaged[at] = uint8_t(std::vector<uint8_t>{0, 0xFF, 0x7F, 0x80, '(', ')', '-', '9'}[random() % 8]); break;
                default: damaged.erase(damaged.begin() + long(at)); break;
                }
            }
            expectSane(read(damaged));
        }
}

TEST(Hostile, AbsurdCountsAreRefusedBeforeAllocating)
{
    Obj mesh("TriMesh", "tmsh");
    // Claims almost 2^32 triangles and points but supplies only three indices.
    mesh.u32(0xFFFFFFF0u).u32(0).u32(0).u32(0).u32(0xFFFFFFF0u).u32(0).u32(1).u32(2);
    Obj attributeTypes("TriMesh", "tmsh");
    // Claims 0x7FFFFFFF attribute types for both the triangles and the vertices.
    attributeTypes.u32(1).u32(0x7FFFFFFF).u32(0).u32(0).u32(3).u32(0x7FFFFFFF).index(0, 1).index(1, 1).index(2, 1);
    Obj polygon("GeneralPolygon", "gpgn");
    polygon.u32(0xFFFFFFFFu).u32(3).floats({0, 0, 0});
    Obj faces("Mesh", "mesh");
    // Both counts that follow the points are at their maximum, and the last value is the most
    // negative 32-bit integer, which has no positive counterpart.
    faces.u32(3).floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).u32(0xFFFFFFFFu).u32(0xFFFFFFFFu).i32(-2147483647 - 1);
    Obj picture("PixmapTexture", "txpm");
    // 16384 by 16384 pixels at 65536 bytes a row would be 1073741824 bytes of image, and not one
    // pixel follows.
    picture.u32(16384).u32(16384).u32(65536).u32(32).word("RGB32", 0).word("BigEndian", 0).word("BigEndian", 0);
    Obj grid("TriGrid", "trig");
    // 65536 by 65536 is 2^32 grid points behind a single point's worth of data.
    grid.u32(0x10000).u32(0x10000).floats({0, 0, 0});
    Obj patch("NURBPatch", "nrbp");
    patch.u32(4).u32(4).u32(0xFFFF).u32(0xFFFF).floats({0, 0, 0, 1});
    for (const Obj& o : {mesh, attributeTypes, polygon, faces, picture, grid, patch})
        for (Encoding e : kEncodings) {
            SCOPED_TRACE(o.textName + " " + nameOf(e));
            const auto start = std::chrono::steady_clock::now();
            const tmf::ReadResult r = read({o}, e);
            // The time limit shows each count is refused before work in proportion to it is done.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
            // Dropping the damaged object leaves the file empty. That gives the empty-file error,
            // while the warning names the damage.
            EXPECT_FALSE(r.model);
            EXPECT_EQ(r.error, "the file holds nothing to draw");
            ASSERT_FALSE(r.warnings.empty());
            EXPECT_NE(r.warnings[0].find("damaged"), std::string::npos) << r.warnings[0];
        }
}

TEST(Hostile, NumbersThatAreNotFiniteInLargeBinaryArrays)
{
    // Large arrays of binary files are decoded where they are used: a point
    // that is not finite loses its triangles, a normal that is not finite is
    // replaced by the smooth one.
    constexpr uint32_t points = 3000;
    Obj mesh("TriMesh", "tmsh");
    // 2998 triangles over 3000 points, with one vertex attribute type for the normals.
    mesh.u32(points - 2).u32(0).u32(0).u32(0).u32(points).u32(1);
    // Odd triangles swap their second and third corners, so the whole strip keeps one winding.
    for (uint32_t t = 0; t + 2 < points; ++t)
        mesh.index(t, 2).index(t + 1 + t % 2, 2).index(t + 2 - t % 2, 2);
    std::vector<float> xyz, normals;
    for (uint32_t p = 0; p < points; ++p) {
        // Points alternate between y 0 and y 1 as x climbs every second point. Point 10 gets a NaN
        // z and point 20 an infinite normal.
        xyz.insert(xyz.end(), {float(p / 2), float(p % 2), p == 10 ? NAN : 0.0f});
        normals.insert(normals.end(), {0, 0, p == 20 ? INFINITY : 1.0f});
    }
    // The six floats after the points are the bounding box, followed by its empty flag.
    mesh.floats(xyz).floats({0, 0, 0, 1, 1, 0}).word("False", 0);
    Obj array = Obj("AttributeArray", "atar").u32(3).u32(0).u32(2).u32(0).u32(0).floats(normals);
    // Only the two binary encodings are used, because the point of this test is their deferred
    // decoding of large arrays.
    for (Encoding e : {Encoding::BigEndian, Encoding::LittleEndian}) {
        const tmf::ReadResult r = read({container(mesh, {array})}, e);
        expectSane(r);
        ASSERT_TRUE(r.model);
        // Point 10 is a corner of triangles 8, 9 and 10 only, so 2998 − 3 = 2995 remain.
        EXPECT_EQ(r.model->triangleCount(), points - 2 - 3);
        // The strip is wound to face -z; the given normals say +z.
        const auto& vertices = r.model->meshes[0].vertices;
        ASSERT_EQ(vertices.size(), points);
        for (uint32_t p = 0; p < points; ++p)
            ASSERT_NEAR(vertices[p].normal[2], p == 20 ? -1.0f : 1.0f, 1e-6) << p;
        // Both the NaN point and the infinite normal must be reported in exactly one warning.
        EXPECT_EQ(r.warnings.size(), 1u);
    }
}

TEST(Hostile, DeepNestingIsCutOff)
{
    constexpr int depth = 100000;
    // The first of three files 100000 levels deep: text containers, each holding the next, with a
    // point at the centre.
    std::string text = "3DMetafile ( 1 6 Normal toc> )\n";
    for (int i = 0; i < depth; ++i)
        text += "Container ( ";
    text += "Point ( 0 0 0 )";
    for (int i = 0; i < depth; ++i)
        text += ")";
    // Groups that are begun but never ended.
    std::string groups = "3DMetafile ( 1 6 Normal toc> )\n";
    for (int i = 0; i < depth; ++i)
        groups += "BeginGroup ( DisplayGroup ( ) )\n";
    groups += "Point ( 0 0 0 )\n";
    // Binary: containers each holding the next.
    std::vector<uint8_t> binary = write({point(0, 0, 0)}, Encoding::BigEndian);
    // The first 24 bytes are the binary header object. Only the body after it gets wrapped.
    const std::vector<uint8_t> header(binary.begin(), binary.begin() + 24);
    std::vector<uint8_t> body(binary.begin() + 24, binary.end());
    for (int i = 0; i < depth; ++i) {
        const uint32_t size = uint32_t(body.size());
        // Each wrapper is the container tag followed by the big-endian byte size of everything it
        // holds. Because wrappers are added from the inside out, every size covers all the
        // wrappers inside it.
        const uint8_t wrap[8] = {'c', 'n', 't', 'r', uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
        body.insert(body.begin(), wrap, wrap + 8);
    }
    binary = header;
    binary.insert(binary.end(), body.begin(), body.end());
    for (const auto& file : {bytesOf(text), bytesOf(groups), binary}) {
        const tmf::ReadResult r = read(file);
        expectSane(r);
        // A warning is required as well as a sane result, so that the nesting is actually cut off
        // rather than read through.
        EXPECT_FALSE(r.warnings.empty());
    }
}

TEST(Hostile, ReferenceCyclesAreBroken)
{
    // A group that holds a reference to itself, and an attribute set that
    // holds a reference to itself.
    const std::vector<Obj> scene = join({
        group(displayGroup().label("g"), {point(1, 0, 0), reference(1)}),
        {container(triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}),
                   {container(Obj("AttributeSet", "attr"), {diffuse(1, 0, 0), reference(2)}).label("set")}),
         tableOfContents({{1, "g"}, {2, "set"}})},
    });
    for (Encoding e : kEncodings) {
        SCOPED_TRACE(nameOf(e));
        // Reference 1 puts group "g" inside itself, and reference 2 puts attribute set "set"
        // inside itself. Each must be followed once and then stopped.
        const tmf::ReadResult r = read(scene, e);
        ASSERT_TRUE(r.model) << r.error;
        // The point and the triangle are each drawn exactly once, so the cycle adds no copies.
        EXPECT_EQ(r.model->pointCount(), 1u);
        EXPECT_EQ(r.model->triangleCount(), 1u);
        ASSERT_FALSE(r.warnings.empty());
    }
}

TEST(Hostile, InstancingCannotMultiplyWithoutBound)
{
    // Group n draws group n-1 twice: 2^40 points if nothing stopped it.
    std::vector<Obj> scene = group(displayGroup().label("g0"), {point(0, 0, 0)});
    std::vector<std::pair<uint32_t, std::string>> toc;
    // Each group draws reference n twice, and table-of-contents entry n names group n − 1. Group
    // 40 therefore stands for 2^40 copies of the point in g0.
    for (uint32_t n = 1; n <= 40; ++n) {
        const auto more = group(displayGroup().label("g" + std::to_string(n)), {reference(n), reference(n)});
        scene.insert(scene.end(), more.begin(), more.end());
        toc.emplace_back(n, "g" + std::to_string(n - 1));
    }
    scene.push_back(tableOfContents(toc));
    const auto start = std::chrono::steady_clock::now();
    const tmf::ReadResult r = read(scene, Encoding::BigEndian);
    // A reader that expanded every instance would run far past this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    expectSane(r);
    EXPECT_FALSE(r.warnings.empty());
}

TEST(Hostile, DataThatIsNot3DMF)
{
    std::mt19937 random(7);
    std::vector<uint8_t> noise(4096);
    for (uint8_t& b : noise)
        b = uint8_t(random());
    std::vector<uint8_t> badHeader = write({point(0, 0, 0)}, Encoding::BigEndian);
    badHeader[7] = 17;  // the header's size must be 16
    // Empty data, short prefixes of the magic word, the bare word with nothing after it, random
    // bytes, and a binary header claiming size 17 must all get the same error.
    for (const auto& data : {bytesOf(""), bytesOf("hello"), bytesOf("3DM"), bytesOf("3DMetafil"), noise, badHeader,
                             bytesOf("3DMetafile")}) {
        const tmf::ReadResult r = read(data);
        EXPECT_FALSE(r.model);
        EXPECT_EQ(r.error, "not a 3DMF file");
    }
}

TEST(Hostile, FilesWithNothingToDraw)
{
    // A camera alone, an empty group and a file with no objects are all valid files. They get a
    // different error from data that is not 3DMF at all.
    const Obj camera = Obj("OrthographicCamera", "orth").floats({-1, 1, 1, -1});
    for (const auto& scene : {std::vector<Obj>{camera}, group(displayGroup(), {}), std::vector<Obj>{}}) {
        for (Encoding e : kEncodings) {
            const tmf::ReadResult r = read(scene, e);
            EXPECT_FALSE(r.model);
            EXPECT_EQ(r.error, "the file holds nothing to draw");
        }
    }
}

TEST(Hostile, FilesThatCannotBeRead)
{
    // Three failures are told apart: the path cannot be opened, the path opens but is a directory,
    // or it is a device.
    EXPECT_EQ(tmf::readFile("/nonexistent/model.3dmf").error, "cannot open the file");
    EXPECT_EQ(tmf::readFile("/").error, "cannot read the file");
    // /dev/null reads as empty, just like the empty regular file below, yet it gets the unreadable
    // error. The answer therefore depends on the kind of file, not on its contents.
    EXPECT_EQ(tmf::readFile("/dev/null").error, "cannot read the file");
    const std::string empty = ::testing::TempDir() + "empty.3dmf";
    // Opening for writing and closing at once leaves a file of zero bytes.
    std::fclose(std::fopen(empty.c_str(), "wb"));
    EXPECT_EQ(tmf::readFile(empty).error, "not a 3DMF file");
}

TEST(Hostile, DamageAfterTheObjectsKeepsWhatCameBefore)
{
    // Binary: zeros and noise after the last object.
    std::vector<uint8_t> binary = write({point(1, 2, 3)}, Encoding::BigEndian);
    // A thousand zero bytes and four stray bytes follow the point object.
    binary.resize(binary.size() + 1000, 0);
    binary.insert(binary.end(), {0x12, 0x34, 0x56, 0x78});
    // Text: a container that never closes, with the group's end inside it.
    const std::string text = "3DMetafile ( 1 6 Normal toc> )\nBeginGroup ( DisplayGroup ( ) )\n"
                             "Container ( Point ( 1 2 3 )\nEndGroup ( )\n";
    // Text: numbers that are not finite make their object damaged.
    const std::string numbers = "3DMetafile ( 1 6 Normal toc> )\nPoint ( 1e999 0 0 )\nPoint ( -inf 0 0 )\n"
                                "Point ( nan 0 0 )\nPoint ( 1 2 3 )\n";
    // The second file's Container never closes, and the third has three points with values that
    // are not finite.
    for (const auto& file : {binary, bytesOf(text), bytesOf(numbers)}) {
        const tmf::ReadResult r = read(file);
        ASSERT_TRUE(r.model) << r.error;
        ASSERT_EQ(r.model->pointCount(), 1u);
        // A z of 3 shows that the one point drawn is the point that can be read, (1, 2, 3).
        EXPECT_EQ(r.model->meshes[0].vertices[0].position[2], 3.0f);
        EXPECT_FALSE(r.warnings.empty());
    }
}

// Shapes of input whose cost once grew far faster than their size. The load
// benchmark holds their speed; these hold what they read.

constexpr const char* kTextHeader = "3DMetafile ( 1 6 Normal toc> )\n";

size_t countOf(const std::vector<std::string>& warnings, const std::string& start)
{
    // Only the first warning that starts with the prefix counts. A warning that is exactly the
    // prefix counts as one. Otherwise the count is read from two characters after the prefix, and
    // stoul stops at the first character that is not a digit. No match gives 0.
    for (const std::string& w : warnings)
        if (w.rfind(start, 0) == 0)
            return w == start ? 1 : std::stoul(w.substr(start.size() + 2));
    return 0;
}

TEST(Hostile, ManySeparateShapesJoinTheirMeshes)
{
    // Alternating looks: two meshes, each shape appended to the one of its look.
    std::string text = kTextHeader;
    // Even i gets the transparency colour and odd i the diffuse colour, so shapes alternate
    // between two looks and each z equals its i.
    for (int i = 0; i < 4000; ++i)
        text += "Container ( Triangle ( 0 0 " + std::to_string(i) + " 1 0 0 0 1 0 ) Container ( AttributeSet ( ) " +
                (i % 2 ? "DiffuseColor ( 1 0 0 )" : "TransparencyColor ( 0.5 0.5 0.5 )") + " ) )\n";
    const tmf::ReadResult r = read(bytesOf(text));
    ASSERT_TRUE(r.model) << r.error;
    // 4000 shapes must end up as two meshes, one for each look, not one mesh per shape.
    ASSERT_EQ(r.model->meshes.size(), 2u);
    // The first shape, i = 0, is translucent, so its mesh comes first.
    EXPECT_TRUE(r.model->meshes[0].translucent);
    for (const model::Mesh& mesh : r.model->meshes) {
        EXPECT_EQ(mesh.indices.size(), 2000u * 3);
        EXPECT_EQ(mesh.vertices.size(), 2000u * 3);
    }
    const auto corners = drawnPositions(*r.model, model::Primitive::Triangles);
    // The translucent triangles are the even i. The 2000th of them, at index 1999, has z = 2 ×
    // 1999 = 3998, which shows file order is kept within the mesh.
    EXPECT_EQ(corners[3 * 1999][2], 3998.0f);  // the last translucent one, in file order
    EXPECT_TRUE(r.warnings.empty());
}

TEST(Hostile, WordsWithoutParenthesesAreEachIgnored)
{
    // Words with no '(' after them on their line, or only after a comment;
    // then words that name a custom type, up to the '(' on their line.
    std::string words;
    // 20000 words to a line. One line has no '(' at all, and the other's only '(' follows a
    // comment sign.
    for (int i = 0; i < 20000; ++i)
        words += "word ";
    const std::string text = std::string(kTextHeader) + words + "\n" + words + "# Point ( 5 5 5 )\n" +
                             "My Custom, Type ( 1 2 )\nPoint ( 1 2 3 )\n";
    const tmf::ReadResult r = read(bytesOf(text));
    ASSERT_TRUE(r.model) << r.error;
    ASSERT_EQ(r.model->pointCount(), 1u);
    EXPECT_EQ(drawnPositions(*r.model, model::Primitive::Points)[0][2], 3.0f);
    // All 40000 ignored words are reported in one warning carrying a count, so the warnings do not
    // grow with the input.
    EXPECT_EQ(countOf(r.warnings, "ignored text that is not an object"), 40000u);
    // Words before a '(' on the same line form one type name, commas and spaces included. The
    // object is skipped once, and the Point inside the comment is never drawn.
    EXPECT_EQ(countOf(r.warnings, "skipped an object of the unknown type 'My Custom, Type'"), 1u);
}

std::string polygonText(const std::vector<std::pair<double, double>>& corners)
{
    // A text Polygon: the corner count, then each corner at z = 0. to_string prints six decimals,
    // so corners in steps of 1/20000 = 0.00005 are written exactly.
    std::string text = std::string(kTextHeader) + "Polygon ( " + std::to_string(corners.size()) + "\n";
    for (const auto& [x, y] : corners)
        text += std::to_string(x) + " " + std::to_string(y) + " 0\n";
    return text + ")\n";
}

TEST(Hostile, LargePolygonsAreFilled)
{
    // A square with 20000 corners along one edge: filled exactly.
    std::vector<std::pair<double, double>> edge;
    for (int i = 0; i < 20000; ++i)
        edge.emplace_back(i / 20000.0, 0.0);
    // 20000 corners along the bottom edge plus three more make 20003 corners. Their fan takes
    // 20001 triangles, covering area 1.
    edge.insert(edge.end(), {{1, 0}, {1, 1}, {0, 1}});
    const tmf::ReadResult square = read(bytesOf(polygonText(edge)));
    ASSERT_TRUE(square.model) << square.error;
    // A simple polygon with n corners takes exactly n − 2 triangles. Any more or fewer means
    // overlap or a gap.
    EXPECT_EQ(square.model->triangleCount(), edge.size() - 2);
    EXPECT_NEAR(triangleArea(*square.model), 1.0, 1e-6);

    // A comb of 2000 teeth: concave everywhere, filled exactly.
    std::vector<std::pair<double, double>> comb{{0, -1}};
    // After (0, −1) the comb has 2000 teeth, each rising to height 100 at x = i + 0.5, and then
    // two closing corners: 4003 corners in all.
    for (int i = 0; i < 2000; ++i)
        comb.insert(comb.end(), {{double(i), 0}, {i + 0.5, 100}});
    comb.insert(comb.end(), {{2000, 0}, {2000, -1}});
    const tmf::ReadResult teeth = read(bytesOf(polygonText(comb)));
    ASSERT_TRUE(teeth.model) << teeth.error;
    EXPECT_EQ(teeth.model->triangleCount(), comb.size() - 2);
    // The strip under the teeth covers 2000 × 1 and each tooth 1 × 100 / 2 = 50, for 102000. The
    // tolerance scales with that size.
    EXPECT_NEAR(triangleArea(*teeth.model), 2000 * 1.0 + 2000 * 50.0, 1e-6 * 2000 * 51);

    // Corners at random places, and a face that goes round four vertices
    // again and again: no sensible region, but something sane and finite.
    std::mt19937 random(3);
    std::vector<std::pair<double, double>> scattered;
    // 5000 corners on a 1000 by 1000 integer grid, which will almost surely cross themselves.
    for (int i = 0; i < 5000; ++i)
        scattered.emplace_back(random() % 1000, random() % 1000);
    // Four points of a unit square, one face with no contours, and a vertex list of 20000 that
    // circles the same four points.
    std::string face = std::string(kTextHeader) + "Mesh ( 4 0 0 0 1 0 0 1 1 0 0 1 0 1 0 20000\n";
    for (int i = 0; i < 20000; ++i)
        face += std::to_string(i % 4) + " ";
    for (const std::string& text : {polygonText(scattered), face + ")\n"}) {
        const tmf::ReadResult r = read(bytesOf(text));
        expectSane(r);
        ASSERT_TRUE(r.model) << r.error;
        EXPECT_GT(r.model->triangleCount(), 0u);
    }
}

TEST(Hostile, SubdivisionBeyondTheBudgetIsLeftOut)
{
    std::string text = std::string(kTextHeader) + "SubdivisionStyle ( Constant 256 256 )\n";
    // 500 tori, each with its centre shifted along one axis, all subdivided 256 by 256.
    for (int i = 0; i < 500; ++i)
        text += "Torus ( 0 0 0.2 0 1 0 1 0 0 " + std::to_string(i) + " 0 0 1 0 1 0 1 )\n";
    const tmf::ReadResult r = read(bytesOf(text));
    ASSERT_TRUE(r.model) << r.error;
    // The budget holds some 4.6 million vertices for this file; each torus
    // has 257 x 257 vertices, and its 6 x 256 x 256 indices must fit too.
    const size_t drawn = vertexCount(*r.model) / (257 * 257);
    // Each torus is kept whole or left out whole, so the vertex total is an exact multiple of
    // 66049.
    EXPECT_EQ(vertexCount(*r.model) % (257 * 257), 0u);
    EXPECT_GT(drawn, 55u);
    EXPECT_LT(drawn, 70u);
    // One count per torus left out, so the number drawn plus the count reported makes 500.
    EXPECT_EQ(countOf(r.warnings, "the model is too large: some of its geometry was left out"), 500 - drawn);
}

TEST(Hostile, PushesShareTheirStatesAndCountAsVisits)
{
    // Nested pushes with no change between them restore what each saved.
    const std::vector<Obj> nested{Obj("Push", "push"), Obj("Push", "push"), translate(1, 0, 0), point(0, 0, 0),
                                  Obj("Pop", "pop "), point(0, 0, 0), Obj("Pop", "pop "), translate(0, 2, 0),
                                  point(0, 0, 0), Obj("Push", "push"), translate(0, 0, 3), Obj("Push", "push"),
                                  Obj("Pop", "pop "), point(0, 0, 0), Obj("Pop", "pop "), point(0, 0, 0)};
    for (Encoding e : kEncodings) {
        // Trace: the first point comes after translate(1,0,0) → (1,0,0). Popping the inner push
        // restores the origin → (0,0,0). The outer pop and translate(0,2,0) give (0,2,0). After
        // the push, translate(0,0,3), push and pop → (0,2,3). The last pop returns to (0,2,0).
        const tmf::ReadResult r = read(group(displayGroup(), nested), e);
        ASSERT_TRUE(r.model) << r.error;
        const auto points = drawnPositions(*r.model, model::Primitive::Points);
        const std::vector<Vec3> expected{{1, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 2, 3}, {0, 2, 0}};
        EXPECT_EQ(points, expected) << nameOf(e);
    }
    // A group of a thousand pushes drawn 1024 times over: more visits than
    // the budget allows, and the rest is left out.
    std::vector<Obj> pushes(1000, Obj("Push", "push"));
    // g0 holds 1000 pushes, and each of the ten groups after it draws the one before twice. That
    // is 1024 × 1000 visits.
    std::vector<Obj> scene = join({{point(0, 0, 0)}, group(displayGroup().label("g0"), pushes)});
    std::vector<std::pair<uint32_t, std::string>> toc;
    for (uint32_t n = 1; n <= 10; ++n) {
        const auto more = group(displayGroup().label("g" + std::to_string(n)), {reference(n), reference(n)});
        scene.insert(scene.end(), more.begin(), more.end());
        toc.emplace_back(n, "g" + std::to_string(n - 1));
    }
    scene.insert(scene.end(), {point(1, 0, 0), tableOfContents(toc)});
    const tmf::ReadResult r = read(scene, Encoding::BigEndian);
    ASSERT_TRUE(r.model) << r.error;
    // Only the point before the groups is drawn. The point after them comes when the visits are
    // spent, and it is left out.
    EXPECT_EQ(r.model->pointCount(), 1u);
    EXPECT_GT(countOf(r.warnings, "the file nests or instances its objects too deeply; some were left out"), 0u);
}

TEST(Hostile, AGroupDrawnAgainThroughAReferenceIsDrawn)
{
    const std::vector<Obj> scene = join({
        group(displayGroup().label("g"), {point(1, 0, 0)}),
        {translate(0, 5, 0), reference(1), translate(0, 5, 0), reference(1), tableOfContents({{1, "g"}})},
    });
    for (Encoding e : kEncodings) {
        const tmf::ReadResult r = read(scene, e);
        ASSERT_TRUE(r.model) << r.error;
        // The group is drawn where it stands, then through the reference after each translation of
        // 5 and after both, at y = 10.
        const std::vector<Vec3> expected{{1, 0, 0}, {1, 5, 0}, {1, 10, 0}};
        EXPECT_EQ(drawnPositions(*r.model, model::Primitive::Points), expected) << nameOf(e);
        // Drawing the same group again in sequence must not be taken for a cycle or an excess, so
        // there are no warnings.
        EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    }
}

std::string temporaryPath(const std::string& name) { return ::testing::TempDir() + name; }

TEST(Hostile, AFifoIsRefusedWithoutWaiting)
{
    const std::string fifo = temporaryPath("reader.fifo");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO to read it normally waits for a writer, so the read runs on its own thread
    // where the wait can be timed.
    auto reading = std::async(std::launch::async, [&] { return tmf::readFile(fifo); });
    if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let the read that waits for a writer go on, so that the test ends.
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        FAIL() << "reading a FIFO waits for a writer";
    }
    EXPECT_EQ(reading.get().error, "cannot read the file");
    ::unlink(fifo.c_str());
}

TEST(Hostile, AFileThatShrinksWhileReadIsReadSafely)
{
    // Another program cuts the file short while it is read: what is read is
    // whole, or damaged, or refused as unreadable; never a crash.
    Obj mesh("TriMesh", "tmsh");
    // 200000 points need four-byte indices, and the file is big enough for a read to still be
    // running when the cut comes.
    constexpr uint32_t points = 200'000;
    mesh.u32(points - 2).u32(0).u32(0).u32(0).u32(points).u32(1);
    for (uint32_t t = 0; t + 2 < points; ++t)
        mesh.index(t, 4).index(t + 1, 4).index(t + 2, 4);
    std::vector<float> xyz;
    for (uint32_t p = 0; p < points; ++p)
        xyz.insert(xyz.end(), {float(p / 2), float(p % 2), 0.0f});
    mesh.floats(xyz).floats({0, 0, 0, 1, 1, 0}).word("False", 0);
    const std::vector<uint8_t> bytes = write({mesh}, Encoding::BigEndian);
    const std::string path = temporaryPath("shrinking.3dmf");
    for (int round = 0; round < 20; ++round) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        auto reading = std::async(std::launch::async, [&] { return tmf::readFile(path); });
        // The delay grows from 0 to 1.9 milliseconds over the rounds, so the cut lands at
        // different stages of the read.
        std::this_thread::sleep_for(std::chrono::microseconds(100 * round));
        // The file is cut to a half, a third or a quarter of its length, in turn.
        ASSERT_EQ(::truncate(path.c_str(), long(bytes.size()) / (2 + round % 3)), 0);
        expectSane(reading.get());
    }
    std::remove(path.c_str());
}

// The peak resident memory of the process since it was last reset, in KiB
// (-1 when the system does not say).
TEST(Hostile, AMappedFileCutShortReadsZerosWhereItWasCut)
{
    // A file three pages long, all 'x', mapped whole and then cut to one page while the mapping is
    // still live.
    const std::string path = temporaryPath("cut.bin");
    const long page = ::sysconf(_SC_PAGESIZE);
    std::ofstream(path, std::ios::binary) << std::string(size_t(3 * page), 'x');
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        const tmf::MappedFile file(fd, size_t(3 * page));
        ASSERT_TRUE(file.mapped());
        EXPECT_EQ(file.data()[2 * page], 'x');
        EXPECT_FALSE(file.wasShortened());
        ASSERT_EQ(::truncate(path.c_str(), page), 0);
        EXPECT_EQ(file.data()[page - 1], 'x');
        // Reading past the new end of the file yields zero bytes instead of a fault, and the
        // mapping records that it was shortened.
        EXPECT_EQ(file.data()[2 * page + 5], 0);  // the system would stop the program here
        EXPECT_EQ(file.data()[page], 0);
        EXPECT_TRUE(file.wasShortened());
    }
    // A new mapping of the current length sees the remaining page as it is and is not marked as
    // shortened.
    const tmf::MappedFile again(fd, size_t(page));
    EXPECT_EQ(again.data()[0], 'x');
    EXPECT_FALSE(again.wasShortened());
    ::close(fd);
    std::remove(path.c_str());
}

// The peak resident memory of the process since it was last reset, in KiB
// (-1 when the system does not say).
long residentPeakKiB()
{
    // The VmHWM line reads as a number followed by " kB". stol skips the spaces before the number
    // and stops at the unit.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Lowers the peak to what is resident now; false when the system cannot.
bool resetResidentPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs is how Linux resets the peak resident size to the current one.
    clear << "5";
    clear.flush();
    // The stream fails if the file could not be opened or written, which gives false.
    return bool(clear);
}

TEST(Hostile, ALargeFileThatIsNot3DMFIsRefusedFromItsFirstBytes)
{
    const std::string path = temporaryPath("large.bin");
    std::ofstream(path, std::ios::binary) << "PK\x03\x04 not a 3DMF file";
    // Extending with truncate writes no data, so all but the first bytes are a hole that reads as
    // zeros.
    ASSERT_EQ(::truncate(path.c_str(), 1L << 30), 0);  // a gigabyte, mostly a hole
    // The test is skipped where the peak cannot be reset or read.
    if (!resetResidentPeak() || residentPeakKiB() < 0)
        GTEST_SKIP() << "the system does not measure the peak resident memory";
    const long before = residentPeakKiB();
    EXPECT_EQ(tmf::readFile(path).error, "not a 3DMF file");
    // The peak may grow by less than 64 MiB (64 × 1024 KiB), far below the gigabyte, so the file
    // must be refused without reading or mapping it in.
    EXPECT_LT(residentPeakKiB() - before, 64 * 1024);
    std::remove(path.c_str());
}

}  // namespace
