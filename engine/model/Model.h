#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Render-ready geometry read from a 3DMF file: what the reader makes and the
// renderer draws. Coordinates are the file's own (every transform of the file
// already applied); colours are linear 0..1.
namespace model {

// What every vertex has: 24 bytes, drawn as they are. Plain numbers, so that
// buffers of vertices can be sized without being written twice.
struct Vertex {
    float position[3];
    float normal[3];
};

// A vertex at (x, y, z) with the normal of a vertex that nothing gives one.
constexpr Vertex vertexAt(float x, float y, float z) { return {{x, y, z}, {0, 0, 1}}; }

// An allocator that leaves new elements of plain types unwritten where
// std::allocator fills them with zeros: for buffers that are written in full
// right after they are sized. Elements given a value get it.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Vectors whose resize leaves new vertices, indices and bytes of pictures
// unwritten.
using Vertices = std::vector<Vertex, UninitializedAllocator<Vertex>>;
using Indices = std::vector<uint32_t, UninitializedAllocator<uint32_t>>;
using Pixels = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

using Color = std::array<float, 4>;  // diffuse colour, alpha = 1 - transparency
// Texture coordinates over Texture::rgba as stored: (0, 0) is the top-left of
// the picture and v runs down its rows (the reader turns the file's bottom-up
// v into this).
using TexCoord = std::array<float, 2>;

enum class Primitive : uint8_t { Triangles, Lines, Points };

// One draw: vertices shared by indexed primitives with one material. The
// vertices' colours and texture coordinates are streams of their own, there
// only when the vertices differ in them.
struct Mesh {
    Primitive primitive = Primitive::Triangles;
    Vertices vertices;
    std::vector<Color> colors;       // one per vertex, or none: every vertex has `color`
    std::vector<TexCoord> texCoords;  // one per vertex, or none: every vertex has (0, 0)
    Color color = {1, 1, 1, 1};
    Indices indices;                // 3 per triangle, 2 per line, 1 per point
    int texture = -1;               // index into Model::textures, or -1
    float specularColor[3] = {0, 0, 0};
    float specularControl = 0.0f;   // Phong exponent; 0 means no highlight
    bool lit = true;                // false: colours are drawn as they are (null illumination)
    bool translucent = false;       // some vertex has alpha below 1

    const Color& colorOf(size_t vertex) const { return colors.empty() ? color : colors[vertex]; }
    TexCoord texCoordOf(size_t vertex) const { return texCoords.empty() ? TexCoord{0, 0} : texCoords[vertex]; }
};

// An RGBA8 picture, rows from the top of the picture down.
struct Texture {
    uint32_t width = 0;
    uint32_t height = 0;
    Pixels rgba;  // width * height * 4 bytes
    bool repeatU = true;
    bool repeatV = true;
};

struct Sphere {
    float center[3] = {0, 0, 0};
    float radius = 0.0f;
};

// The axis-aligned box of some vertices' finite positions.
struct Box {
    float lo[3] = {kFar, kFar, kFar};
    float hi[3] = {-kFar, -kFar, -kFar};

    bool empty() const { return !(lo[0] <= hi[0]); }
    // Takes in a finite position.
    void include(const float* p)
    {
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    void include(const Box& b)
    {
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], b.lo[i]);
            hi[i] = std::max(hi[i], b.hi[i]);
        }
    }

private:
    static constexpr float kFar = std::numeric_limits<float>::infinity();
};

inline bool isFinite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The box of a stretch of one mesh's vertices, gathered by whatever wrote
// them, so that the bounds need not read them all again. Stretches of a few
// thousand vertices let most of them be passed over.
inline constexpr size_t kExtentVertices = 4096;
struct Extent {
    size_t mesh = 0;
    size_t first = 0;
    size_t count = 0;
    Box box;
};

struct Model {
    std::vector<Mesh> meshes;
    std::vector<Texture> textures;
    // None when there is no finite geometry. A model without extent (one point)
    // still gets a unit radius, so that framing it backs the camera off.
    std::optional<Sphere> bounds;

    size_t triangleCount() const;
    size_t lineCount() const;
    size_t pointCount() const;
    // Recomputes `bounds` from every vertex of every mesh (non-finite ones skipped).
    void computeBounds();
    // Sets `bounds` from extents that cover every vertex of every mesh.
    void setBounds(const std::vector<Extent>& extents);
};

}  // namespace model
