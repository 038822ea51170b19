/*
 * Generates a wavy height-field grid and writes it as big-endian binary 3DMF, as text 3DMF and as
 * OBJ, along with a binary file of many textured copies. makeGrid builds the points, unit normals
 * and triangle indices. Out writes big-endian words to a stdio file. BinaryMesh computes each
 * object's byte size in advance, because every header carries its size before the content, then
 * writes a TriMesh, its attribute arrays and an optional texture. The public functions pick the
 * paths, build a grid and hand it to the writers.
 */
#include "MeshFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Holds points and normals as flat x, y, z triples, one triple per point, and triangles as index
// triples into them.
struct Grid {
    std::vector<float> points, normals;
    std::vector<uint32_t> triangles;
};

Grid makeGrid(size_t wanted)
{
    // Each grid square yields two triangles. wanted = 10000 gives side = ceil(sqrt(5000)) = 71,
    // which is 10082 triangles over 72 × 72 = 5184 points. wanted = 0 still gives a single square.
    const size_t side = std::max<size_t>(1, size_t(std::ceil(std::sqrt(double(wanted) / 2.0))));
    Grid g;
    for (size_t r = 0; r <= side; ++r)
        for (size_t c = 0; c <= side; ++c) {
            const double x = double(c) / double(side) * 10.0, y = double(r) / double(side) * 10.0;
            const double z = 0.3 * std::sin(x) * std::cos(y);
            // dx and dy are the slopes of z along x and y, so (-dx, -dy, 1) / len is the surface's
            // unit normal.
            const double dx = 0.3 * std::cos(x) * std::cos(y), dy = -0.3 * std::sin(x) * std::sin(y);
            const double len = std::sqrt(dx * dx + dy * dy + 1.0);
            g.points.insert(g.points.end(), {float(x), float(y), float(z)});
            g.normals.insert(g.normals.end(), {float(-dx / len), float(-dy / len), float(1.0 / len)});
        }
    const uint32_t stride = uint32_t(side + 1);
    for (uint32_t r = 0; r < side; ++r)
        for (uint32_t c = 0; c < side; ++c) {
            const uint32_t a = r * stride + c;
            // Splits each square along the diagonal from a to a + stride + 1.
            g.triangles.insert(g.triangles.end(), {a, a + 1, a + stride + 1, a, a + stride + 1, a + stride});
        }
    return g;
}

class Out {
public:
    // Throws if the file cannot be opened; the destructor closes it.
    explicit Out(const std::string& path) : f_(std::fopen(path.c_str(), "wb"))
    {
        if (!f_)
            throw std::runtime_error("cannot write " + path);
    }
    ~Out() { std::fclose(f_); }
    void bytes(const void* p, size_t n) { std::fwrite(p, 1, n, f_); }
    void u32(uint32_t v)
    {
        // Writes the most significant byte first: 0x01020304 becomes 01 02 03 04.
        const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        bytes(b, 4);
    }
    void u16(uint16_t v)
    {
        const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
        bytes(b, 2);
    }
    void f32(float v)
    {
        uint32_t u;
        // Copies the float's bit pattern through memcpy, so it is written big-endian like any
        // other word.
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    // Writes exactly four characters, so c must have at least four.
    void code(const char* c) { bytes(c, 4); }
    std::FILE* file() { return f_; }

private:
    std::FILE* f_;
};

// Index width in bytes: 1 up to 255 points, 2 up to 65535, otherwise 4. The 5184-point grid uses
// 2.
unsigned widthFor(size_t n) { return n <= 0xFF ? 1 : n <= 0xFFFF ? 2 : 4; }

// The bytes of a TriMesh object with its attribute arrays (normals, and
// texture coordinates when `uv` is given) and, when `texture` is, an
// attribute set with a texture shader of 16-bit pixels, all in one container.
class BinaryMesh {
public:
    BinaryMesh(const Grid& g, const std::vector<float>* uv, const std::vector<uint16_t>* texture, uint32_t side)
        : g_(g), uv_(uv), texture_(texture), side_(side)
    {
    }

    // Content length of the outer container: each child object counted with its 8-byte header
    // (tmsh, the normals array, optionally the uv array), plus shaderSize, which already counts
    // its own headers.
    uint32_t size() const { return 8 + meshSize() + 8 + arraySize(3) + (uv_ ? 8 + arraySize(2) : 0) + shaderSize(); }

    void write(Out& o) const
    {
        const size_t np = points(), nt = g_.triangles.size() / 3;
        const unsigned pw = widthFor(np);
        o.code("cntr");
        o.u32(size());
        o.code("tmsh");
        o.u32(meshSize());
        // The last of these six words is the number of attribute arrays that follow: 2 when
        // texture coordinates are written, otherwise 1.
        for (uint32_t v : {uint32_t(nt), 0u, 0u, 0u, uint32_t(np), uv_ ? 2u : 1u})
            o.u32(v);
        for (uint32_t i : g_.triangles) {
            // Must use the same width that meshSize counted through widthFor(points()), or the
            // declared sizes no longer match the bytes written.
            if (pw == 1) {
                const uint8_t b = uint8_t(i);
                o.bytes(&b, 1);
            } else if (pw == 2) {
                o.u16(uint16_t(i));
            } else {
                o.u32(i);
            }
        }
        for (float f : g_.points)
            o.f32(f);
        // These six values (corners 0 0 -1 and 10 10 1) enclose every grid point, since x and y
        // lie in 0..10 and z in -0.3..0.3. Together with the zero word after them they make up the
        // 28 in meshSize.
        for (float f : {0.f, 0.f, -1.f, 10.f, 10.f, 1.f})
            o.f32(f);
        o.u32(0);
        array(o, 3, g_.normals);
        if (uv_)
            array(o, 2, *uv_);
        if (!texture_)
            return;
        // cntr( attr, cntr( txsu, txpm ) )
        o.code("cntr");
        // The outer container holds the attr, inner container, txsu and txpm headers (32 bytes)
        // plus the pixmap, which is shaderSize - 8. The inner one holds only the txsu and txpm
        // headers (16 bytes) plus the pixmap, which is shaderSize - 24.
        o.u32(shaderSize() - 8);
        o.code("attr");
        o.u32(0);
        o.code("cntr");
        o.u32(shaderSize() - 24);
        o.code("txsu");
        o.u32(0);
        o.code("txpm");
        o.u32(pixmapSize());
        // 2 * side is the byte length of a row of 16-bit pixels.
        for (uint32_t v : {side_, side_, 2 * side_, 16u, 2u, 0u, 0u})  // RGB16, big-endian
            o.u32(v);
        for (uint16_t pixel : *texture_)
            o.u16(pixel);
    }

private:
    size_t points() const { return g_.points.size() / 3; }
    uint32_t meshSize() const
    {
        return uint32_t(24 + g_.triangles.size() * widthFor(points()) + points() * 12 + 28);
    }
    // 20 bytes for the five header words, then `width` floats per point.
    uint32_t arraySize(unsigned width) const { return uint32_t(20 + points() * width * 4); }
    void array(Out& o, uint32_t type, const std::vector<float>& values) const
    {
        o.code("atar");
        // Type 3 (normals) has three floats per point; any other type has two.
        o.u32(arraySize(type == 3 ? 3 : 2));
        for (uint32_t v : {type, 0u, 2u, 0u, 0u})
            o.u32(v);
        for (float f : values)
            o.f32(f);
    }
    // 28 bytes of pixmap words, then the pixels rounded up to a multiple of 4. side = 128 gives 28
    // + 32768.
    uint32_t pixmapSize() const { return 28 + (side_ * side_ * 2 + 3) / 4 * 4; }
    // The five 8-byte headers are the outer container, attr, the inner container, txsu and txpm.
    uint32_t shaderSize() const { return texture_ ? 5 * 8 + pixmapSize() : 0; }  // five object headers

    const Grid& g_;
    const std::vector<float>* uv_;
    const std::vector<uint16_t>* texture_;
    uint32_t side_;
};

void writeHeader(Out& o)
{
    o.code("3DMF");
    o.u32(16);
    o.u16(1);
    o.u16(6);
    o.u32(1);  // stream
    o.u32(0);
    o.u32(0);
}

void writeBinary(const std::string& path, const Grid& g)
{
    Out o(path);
    writeHeader(o);
    BinaryMesh(g, nullptr, nullptr, 0).write(o);
}

void writeText(const std::string& path, const Grid& g)
{
    const size_t np = g.points.size() / 3, nt = g.triangles.size() / 3;
    Out o(path);
    std::FILE* f = o.file();
    // Keeps the binary file's layout: the same counts, the same six trailing numbers, then one
    // normals array.
    std::fprintf(f, "3DMetafile ( 1 6 Stream tableofcontents0> )\n\nContainer (\n\tTriMesh (\n\t\t%zu 0 0 0 %zu 1\n", nt,
                 np);
    for (size_t t = 0; t < nt; ++t)
        std::fprintf(f, "\t\t%u %u %u\n", g.triangles[3 * t], g.triangles[3 * t + 1], g.triangles[3 * t + 2]);
    for (size_t p = 0; p < np; ++p)
        std::fprintf(f, "\t\t%.6g %.6g %.6g\n", g.points[3 * p], g.points[3 * p + 1], g.points[3 * p + 2]);
    std::fprintf(f, "\t\t0 0 -1 10 10 1 False\n\t)\n\tAttributeArray (\n\t\t3 0 2 0 0\n");
    for (size_t p = 0; p < np; ++p)
        std::fprintf(f, "\t\t%.6g %.6g %.6g\n", g.normals[3 * p], g.normals[3 * p + 1], g.normals[3 * p + 2]);
    std::fprintf(f, "\t)\n)\n");
}

void writeObj(const std::string& path, const Grid& g)
{
    const size_t np = g.points.size() / 3, nt = g.triangles.size() / 3;
    Out o(path);
    std::FILE* f = o.file();
    for (size_t p = 0; p < np; ++p)
        std::fprintf(f, "v %.6g %.6g %.6g\n", g.points[3 * p], g.points[3 * p + 1], g.points[3 * p + 2]);
    for (size_t p = 0; p < np; ++p)
        std::fprintf(f, "vn %.6g %.6g %.6g\n", g.normals[3 * p], g.normals[3 * p + 1], g.normals[3 * p + 2]);
    for (size_t t = 0; t < nt; ++t) {
        // OBJ indices start at 1. The normal index equals the vertex index because each point has
        // its own normal.
        const uint32_t a = g.triangles[3 * t] + 1, b = g.triangles[3 * t + 1] + 1, c = g.triangles[3 * t + 2] + 1;
        std::fprintf(f, "f %u//%u %u//%u %u//%u\n", a, a, b, b, c, c);
    }
}

}  // namespace

MeshFiles MeshFiles::write(const std::string& folder, size_t triangles)
{
    const Grid g = makeGrid(triangles);
    MeshFiles m;
    // These are the counts of the grid actually built, which can exceed the number asked for.
    m.triangles = g.triangles.size() / 3;
    m.points = g.points.size() / 3;
    // The names carry the requested count, so writeBinaryMesh with the same count in the same
    // folder writes over the binary file.
    const std::string stem = folder + "/mesh-" + std::to_string(triangles);
    m.binary = stem + ".3dmf";
    m.text = stem + "-text.3dmf";
    m.obj = stem + ".obj";
    writeBinary(m.binary, g);
    writeText(m.text, g);
    writeObj(m.obj, g);
    return m;
}

std::string writeBinaryMesh(const std::string& folder, size_t triangles)
{
    const std::string path = folder + "/mesh-" + std::to_string(triangles) + ".3dmf";
    writeBinary(path, makeGrid(triangles));
    return path;
}

std::string writeTexturedPieces(const std::string& folder, size_t triangles, size_t textures, uint32_t side)
{
    const std::string path = folder + "/pieces-" + std::to_string(triangles) + "-" + std::to_string(textures) + ".3dmf";
    Out o(path);
    writeHeader(o);
    // Every piece reuses a single grid of triangles / textures triangles. 4000 / 36 = 111 gives
    // side 8, which is 128 triangles per piece.
    const Grid g = makeGrid(std::max<size_t>(2, triangles / textures));
    std::vector<float> uv;
    for (size_t i = 0; i < g.points.size(); i += 3)
        uv.insert(uv.end(), {g.points[i] / 10.0f, g.points[i + 1] / 10.0f});
    std::vector<uint16_t> pixels(size_t(side) * side);
    for (size_t t = 0; t < textures; ++t) {
        for (size_t i = 0; i < pixels.size(); ++i)  // stripes of a colour of each texture's own
            pixels[i] = uint16_t(((i / side + i % side + t * 7) % 32) << 10 | (t % 32) << 5 | (i % 31));
        // All the pieces follow one another after the single header written above.
        BinaryMesh(g, &uv, &pixels, side).write(o);
    }
    return path;
}
