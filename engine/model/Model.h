#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Render-ready geometry read from a 3DMF file: what the reader makes and the
// renderer draws. Coordinates are the file's own (every transform of the file
// already applied); colours are linear 0..1.
namespace model {

struct Vertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 1};
    float color[4] = {1, 1, 1, 1};  // diffuse colour, alpha = 1 - transparency
    // Texture coordinates over Texture::rgba as stored: (0, 0) is the top-left
    // of the picture and v runs down its rows (the reader turns the file's
    // bottom-up v into this).
    float uv[2] = {0, 0};
};

enum class Primitive : uint8_t { Triangles, Lines, Points };

// One draw: vertices shared by indexed primitives with one material.
struct Mesh {
    Primitive primitive = Primitive::Triangles;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // 3 per triangle, 2 per line, 1 per point
    int texture = -1;               // index into Model::textures, or -1
    float specularColor[3] = {0, 0, 0};
    float specularControl = 0.0f;   // Phong exponent; 0 means no highlight
    bool lit = true;                // false: colours are drawn as they are (null illumination)
    bool translucent = false;       // some vertex has alpha below 1
};

// An RGBA8 picture, rows from the top of the picture down.
struct Texture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    bool repeatU = true;
    bool repeatV = true;
};

struct Sphere {
    float center[3] = {0, 0, 0};
    float radius = 0.0f;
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
};

}  // namespace model
