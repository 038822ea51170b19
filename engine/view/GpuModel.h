#pragma once

#include "MeshPacking.h"

#include <QOpenGLFunctions_3_3_Core>

#include <vector>

// One model's geometry and pictures on the GPU: a vertex buffer, an index
// buffer, both also readable by shaders as buffer textures (the wireframe
// finds a triangle's corners through them), and the textures.
// Created and destroyed with the OpenGL context current.
namespace view {

class GpuModel {
public:
    GpuModel(QOpenGLFunctions_3_3_Core& gl, const model::Model& model);
    ~GpuModel();
    GpuModel(const GpuModel&) = delete;
    GpuModel& operator=(const GpuModel&) = delete;

    // Bind it, then draw each range.
    GLuint vertexArray() const { return vertexArray_; }
    const std::vector<MeshRange>& ranges() const { return ranges_; }

    // The indices (one unsigned integer a texel) and the vertices (three RGBA
    // float texels each, the first holding the position) as buffer textures;
    // 0 when they are more than a buffer texture can hold.
    GLuint indexTexture() const { return indexTexture_; }
    GLuint vertexTexture() const { return vertexTexture_; }

    // The texture of mesh `mesh`, 0 when it has none that can be drawn.
    GLuint texture(int mesh) const { return meshes_[size_t(mesh)].texture; }
    // Whether mesh `mesh` lets what is behind it show through.
    bool translucent(int mesh) const { return meshes_[size_t(mesh)].translucent; }

private:
    struct MeshLook {
        GLuint texture = 0;
        bool translucent = false;
    };

    void uploadGeometry(const model::Model& model, const PackedModel& packed);
    void makeBufferTextures(const PackedModel& packed);

    QOpenGLFunctions_3_3_Core& gl_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint indexTexture_ = 0;
    GLuint vertexTexture_ = 0;
    std::vector<MeshRange> ranges_;
    std::vector<GLuint> textures_;
    std::vector<MeshLook> meshes_;
};

}  // namespace view
