#pragma once

#include "MeshPacking.h"

#include <QOpenGLFunctions_3_3_Core>

#include <optional>
#include <vector>

// One model's geometry and pictures on the GPU: a vertex buffer, an index
// buffer, the textures and, built when first asked for, the wireframe's edges.
// Created and destroyed with the OpenGL context current.
namespace view {

class GpuModel {
public:
    // Indices ready to draw: bind `vao`, then draw each range.
    struct Geometry {
        GLuint vao = 0;
        GLuint indexBuffer = 0;
        std::vector<MeshRange> ranges;
    };

    GpuModel(QOpenGLFunctions_3_3_Core& gl, const model::Model& model);
    ~GpuModel();
    GpuModel(const GpuModel&) = delete;
    GpuModel& operator=(const GpuModel&) = delete;

    const Geometry& filled() const { return filled_; }
    // `model` must be the one this was made from.
    const Geometry& wireframe(const model::Model& model);

    // The texture of mesh `mesh`, 0 when it has none that can be drawn.
    GLuint texture(int mesh) const { return meshes_[size_t(mesh)].texture; }
    // Whether mesh `mesh` lets what is behind it show through.
    bool translucent(int mesh) const { return meshes_[size_t(mesh)].translucent; }

private:
    struct MeshLook {
        GLuint texture = 0;
        bool translucent = false;
    };

    Geometry upload(const PackedModel& packed);
    void release(Geometry& g);

    QOpenGLFunctions_3_3_Core& gl_;
    GLuint vertexBuffer_ = 0;
    Geometry filled_;
    std::optional<Geometry> wireframe_;
    std::vector<GLuint> textures_;
    std::vector<MeshLook> meshes_;
};

}  // namespace view
