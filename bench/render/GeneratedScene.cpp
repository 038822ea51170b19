/*
 * Builds a latitude-longitude unit sphere as one indexed, per-vertex coloured mesh whose triangle
 * count the caller chooses, and makes it the only object of a group.
 */
#include "GeneratedScene.h"

#include "Group3D.h"
#include "Object3D.h"

#include <cmath>
#include <numbers>

std::shared_ptr<model::Model> generatedSphere(size_t triangles)
{
    // Rings of `slices` quads: about 4 * stacks^2 triangles.
    const size_t stacks = std::max<size_t>(2, size_t(std::sqrt(double(triangles) / 4.0)));
    // Each of stacks × slices quads is two triangles, 4 × stacks² in all: asking for 100000 gives
    // stacks 158, slices 316 and 99856 triangles, while 1000000 gives exactly 1000000.
    const size_t slices = 2 * stacks;
    model::Mesh mesh;
    mesh.vertices.reserve((stacks + 1) * (slices + 1));
    mesh.colors.reserve((stacks + 1) * (slices + 1));
    for (size_t i = 0; i <= stacks; ++i) {
        const double theta = std::numbers::pi * double(i) / double(stacks);
        for (size_t j = 0; j <= slices; ++j) {
            const double phi = 2.0 * std::numbers::pi * double(j) / double(slices);
            model::Vertex v{};
            // A point on the unit sphere is its own normal, so n fills both fields.
            const double n[3] = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            for (int k = 0; k < 3; ++k) {
                v.position[k] = float(n[k]);
                v.normal[k] = float(n[k]);
            }
            mesh.vertices.push_back(v);
            // Red follows the stack and green the slice; column j == slices repeats the position
            // of j == 0 with its own colour.
            mesh.colors.push_back({float(i) / float(stacks), float(j) / float(slices), 0.5f, 1.0f});
        }
    }
    mesh.indices.reserve(stacks * slices * 6);
    for (size_t i = 0; i < stacks; ++i)
        for (size_t j = 0; j < slices; ++j) {
            const uint32_t a = uint32_t(i * (slices + 1) + j);
            // b is the same column one ring further on, so a, a+1, b+1 and b bound one quad.
            const uint32_t b = a + uint32_t(slices + 1);
            // Counter-clockwise seen from outside.
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    mesh.specularColor[0] = mesh.specularColor[1] = mesh.specularColor[2] = 0.5f;
    mesh.specularControl = 20.0f;
    auto m = std::make_shared<model::Model>();
    m->meshes.push_back(std::move(mesh));
    m->computeBounds();
    return m;
}

void showAlone(Group3D& objects, std::shared_ptr<model::Model> sphere)
{
    while (objects.Count() > 0)
        objects.Remove(0);
    auto object = std::make_shared<Object3D>();
    object->addModel(std::move(sphere));
    object->Position().Z = -kSphereDistance;
    objects.Append(object);
}
