#pragma once

#include "Group3D.h"
#include "Object3D.h"
#include "model/Model.h"

#include <QColor>
#include <QImage>

#include <memory>

// Small scenes for the view's tests: square meshes in the object's own XY
// plane, and helpers to read what the picture shows.
namespace viewtest {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// A square of side 2 * half centred on the origin, facing +Z (wound
// counter-clockwise seen from +Z) unless `facingBack`, with every normal set to
// `normalZ` along Z. Texture coordinates are the model's: (0, 0) at the
// top-left corner of the picture, v running down its rows.
inline model::Mesh square(float half, Rgba c, bool facingBack = false, float normalZ = 1.0f)
{
    model::Mesh mesh;
    const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (const auto& p : corners) {
        model::Vertex v = model::vertexAt(p[0], p[1], 0.0f);
        v.normal[2] = normalZ;
        mesh.vertices.push_back(v);
        mesh.texCoords.push_back({p[0] > 0 ? 1.0f : 0.0f, p[1] > 0 ? 0.0f : 1.0f});
    }
    mesh.color = {c.r, c.g, c.b, c.a};
    mesh.indices = facingBack ? model::Indices{0, 2, 1, 0, 3, 2} : model::Indices{0, 1, 2, 0, 2, 3};
    mesh.translucent = c.a < 1.0f;
    return mesh;
}

// A closed cube of side 2 * half centred on the origin, every face wound
// counter-clockwise seen from outside with its normal pointing out.
inline model::Mesh cube(float half, Rgba c)
{
    model::Mesh mesh;
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3;
            const int w = (axis + 2) % 3;
            const uint32_t first = uint32_t(mesh.vertices.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& p : corners) {
                model::Vertex v{};
                v.position[axis] = side * half;
                v.position[u] = p[0] * half * side;  // mirrored on the far side keeps the winding outward
                v.position[w] = p[1] * half;
                v.normal[axis] = side;
                mesh.vertices.push_back(v);
            }
            for (const uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                mesh.indices.push_back(first + i);
        }
    mesh.color = {c.r, c.g, c.b, 1.0f};
    return mesh;
}

// A mesh of `vertices` vertices, vertex i at (i, i / 2, 0) with the normal
// (0, i, 1), and the indices as given.
inline model::Mesh numberedMesh(model::Primitive p, int vertices, model::Indices indices)
{
    model::Mesh mesh;
    mesh.primitive = p;
    for (int i = 0; i < vertices; ++i) {
        model::Vertex v = model::vertexAt(float(i), 0.5f * float(i), 0.0f);
        v.normal[1] = float(i);
        mesh.vertices.push_back(v);
    }
    mesh.indices = std::move(indices);
    return mesh;
}

inline std::shared_ptr<model::Model> modelOf(model::Mesh mesh)
{
    auto m = std::make_shared<model::Model>();
    m->meshes.push_back(std::move(mesh));
    m->computeBounds();
    return m;
}

// An object holding `m`, placed at (x, y, z).
inline std::shared_ptr<Object3D> objectAt(std::shared_ptr<const model::Model> m, double x, double y, double z)
{
    auto object = std::make_shared<Object3D>();
    object->addModel(std::move(m));
    object->Position() = {x, y, z};
    return object;
}

inline QColor at(const QImage& image, double fx, double fy)
{
    return image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

// How many pixels differ from `sky`.
inline int coloured(const QImage& image, const QColor& sky)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() != sky.rgb();
    return n;
}

}  // namespace viewtest
