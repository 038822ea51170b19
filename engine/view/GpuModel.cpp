#include "GpuModel.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace view {

namespace {

static_assert(sizeof(model::Vertex) == 12 * sizeof(float) && offsetof(model::Vertex, position) == 0,
    "vertices are drawn straight from the model, and read as three RGBA texels each");

struct UploadedTexture {
    GLuint id = 0;
    bool translucent = false;
};

// A picture as a texture; none when its pixels do not fill its size. Pictures
// larger than OpenGL takes are scaled down to fit.
UploadedTexture uploadTexture(QOpenGLFunctions_3_3_Core& gl, const model::Texture& t)
{
    if (t.width == 0 || t.height == 0 || t.rgba.size() / 4 / t.width < t.height)
        return {};
    if (t.width > uint32_t(std::numeric_limits<int>::max() / 4) || t.height > uint32_t(std::numeric_limits<int>::max()))
        return {};
    GLint maxSize = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    QImage picture(t.rgba.data(), int(t.width), int(t.height), int(t.width) * 4, QImage::Format_RGBA8888);
    if (picture.width() > maxSize || picture.height() > maxSize)
        picture = picture.scaled(std::min(picture.width(), maxSize), std::min(picture.height(), maxSize))
                      .convertToFormat(QImage::Format_RGBA8888);

    UploadedTexture out;
    const uchar* bits = picture.constBits();
    const size_t bytes = size_t(picture.width()) * size_t(picture.height()) * 4;
    for (size_t i = 3; i < bytes; i += 4)
        if (bits[i] < 255) {
            out.translucent = true;
            break;
        }

    gl.glGenTextures(1, &out.id);
    gl.glBindTexture(GL_TEXTURE_2D, out.id);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width(), picture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, bits);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.repeatU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.repeatV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

}  // namespace

GpuModel::GpuModel(QOpenGLFunctions_3_3_Core& gl, const model::Model& model)
    : gl_(gl)
{
    const PackedModel packed = packModel(model);
    uploadGeometry(model, packed);
    makeBufferTextures(packed);

    std::vector<UploadedTexture> textures;
    for (const model::Texture& t : model.textures) {
        textures.push_back(uploadTexture(gl_, t));
        if (textures.back().id != 0)
            textures_.push_back(textures.back().id);
    }
    for (const model::Mesh& mesh : model.meshes) {
        MeshLook look;
        if (mesh.texture >= 0 && size_t(mesh.texture) < textures.size())
            look = {textures[size_t(mesh.texture)].id, textures[size_t(mesh.texture)].translucent};
        look.translucent = look.translucent || mesh.translucent;
        meshes_.push_back(look);
    }
}

GpuModel::~GpuModel()
{
    const GLuint buffers[] = {vertexBuffer_, indexBuffer_};
    gl_.glDeleteVertexArrays(1, &vertexArray_);
    gl_.glDeleteBuffers(2, buffers);
    textures_.push_back(indexTexture_);
    textures_.push_back(vertexTexture_);
    gl_.glDeleteTextures(GLsizei(textures_.size()), textures_.data());  // zeros are passed over
}

void GpuModel::uploadGeometry(const model::Model& model, const PackedModel& packed)
{
    ranges_ = packed.ranges;
    gl_.glGenVertexArrays(1, &vertexArray_);
    gl_.glBindVertexArray(vertexArray_);

    gl_.glGenBuffers(1, &vertexBuffer_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.vertexCount) * GLsizeiptr(sizeof(model::Vertex)), nullptr,
        GL_STATIC_DRAW);
    if (packed.vertexCount > 0)
        for (size_t m = 0; m < model.meshes.size(); ++m) {
            const std::vector<model::Vertex>& v = model.meshes[m].vertices;
            gl_.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(packed.vertexBase[m]) * GLintptr(sizeof(model::Vertex)),
                GLsizeiptr(v.size() * sizeof(model::Vertex)), v.data());
        }
    const GLsizei stride = sizeof(model::Vertex);
    gl_.glEnableVertexAttribArray(0);
    gl_.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(model::Vertex, position)));
    gl_.glEnableVertexAttribArray(1);
    gl_.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(model::Vertex, normal)));
    gl_.glEnableVertexAttribArray(2);
    gl_.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(model::Vertex, color)));
    gl_.glEnableVertexAttribArray(3);
    gl_.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(model::Vertex, uv)));

    gl_.glGenBuffers(1, &indexBuffer_);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(packed.indices.size() * sizeof(uint32_t)),
        packed.indices.data(), GL_STATIC_DRAW);
    gl_.glBindVertexArray(0);
}

void GpuModel::makeBufferTextures(const PackedModel& packed)
{
    constexpr size_t texelsPerVertex = sizeof(model::Vertex) / (4 * sizeof(float));
    GLint maxTexels = 0;
    gl_.glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    if (packed.indices.empty() || packed.indices.size() > size_t(maxTexels)
        || size_t(packed.vertexCount) * texelsPerVertex > size_t(maxTexels))
        return;
    gl_.glGenTextures(1, &indexTexture_);
    gl_.glBindTexture(GL_TEXTURE_BUFFER, indexTexture_);
    gl_.glTexBuffer(GL_TEXTURE_BUFFER, GL_R32UI, indexBuffer_);
    gl_.glGenTextures(1, &vertexTexture_);
    gl_.glBindTexture(GL_TEXTURE_BUFFER, vertexTexture_);
    gl_.glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, vertexBuffer_);
    gl_.glBindTexture(GL_TEXTURE_BUFFER, 0);
}

}  // namespace view
