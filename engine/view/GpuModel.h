#pragma once

#include "MeshPacking.h"

#include <QOpenGLFunctions_3_3_Core>

#include <vector>

#include <cstdlib>
#include <memory>

// One model's geometry and pictures on the GPU: a vertex buffer holding the
// meshes' streams as the model has them, with a vertex array per mesh, an
// index buffer, both also readable by shaders as buffer textures (the
// wireframe finds a triangle's corners through them), and the textures.
// Created and destroyed with the OpenGL context current.
namespace view {

// Where the vertex and index buffers keep their bytes.
enum class BufferMemory {
    // Storage the driver allocates, filled through a mapping.
    Driver,
    // Page-aligned memory of ours that the buffer objects take as their
    // storage (GL_AMD_pinned_memory), filled before they are made: the driver
    // allocates and clears nothing. For renderers that draw from the
    // computer's memory anyway.
    Pinned,
};

class GpuModel {
public:
    GpuModel(QOpenGLFunctions_3_3_Core& gl, const model::Model& model, BufferMemory memory);
    ~GpuModel();
    GpuModel(const GpuModel&) = delete;
    GpuModel& operator=(const GpuModel&) = delete;

    // Bind a range's mesh's vertex array, then draw the range. A mesh without
    // colours of its own takes its colour from the current value of
    // attribute 2.
    GLuint vertexArray(int mesh) const { return meshes_[size_t(mesh)].vertexArray; }
    const std::vector<MeshRange>& ranges() const { return ranges_; }

    // The indices (one unsigned integer a texel) and the vertex buffer (RGBA
    // float texels) as buffer textures; 0 when they are more than a buffer
    // texture can hold.
    GLuint indexTexture() const { return indexTexture_; }
    GLuint vertexTexture() const { return vertexTexture_; }
    // Where mesh `mesh`'s streams start in the vertex buffer.
    const MeshStreams& streams(int mesh) const { return streams_[size_t(mesh)]; }

    // The texture of mesh `mesh`, 0 when it has none that can be drawn.
    GLuint texture(int mesh) const { return meshes_[size_t(mesh)].texture; }
    // Whether mesh `mesh` lets what is behind it show through.
    bool translucent(int mesh) const { return meshes_[size_t(mesh)].translucent; }

private:
    struct MeshLook {
        GLuint vertexArray = 0;
        GLuint texture = 0;
        bool translucent = false;
    };

    struct FreeMemory {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    using PinnedBytes = std::unique_ptr<uint8_t, FreeMemory>;

    // Makes `buffer` a buffer object of `bytes` bytes written by
    // write(pointer); false when its contents could not be written.
    template <class Fill>
    bool fill(GLuint& buffer, GLenum target, size_t bytes, PinnedBytes& pinned, Fill write);
    void uploadGeometry(const model::Model& model, const BufferLayout& layout);
    void makeVertexArrays(const model::Model& model);
    void makeBufferTextures(const BufferLayout& layout);

    QOpenGLFunctions_3_3_Core& gl_;
    BufferMemory memory_;
    PinnedBytes pinnedVertices_, pinnedIndices_;  // the buffers' storage when pinned
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint indexTexture_ = 0;
    GLuint vertexTexture_ = 0;
    std::vector<MeshRange> ranges_;
    std::vector<MeshStreams> streams_;
    std::vector<GLuint> textures_;
    std::vector<MeshLook> meshes_;
};

}  // namespace view
