/*
 * Uploads one model to the GPU: layOut plans the offsets, uploadGeometry fills the vertex and
 * index buffers through fill and builds a vertex array per mesh, makeBufferTextures wraps both
 * buffers for shaders, and the constructor then uploads the pictures and records each mesh's
 * texture and translucency. That order is needed, since the buffer textures name the buffers and
 * makeVertexArrays sizes meshes_. The destructor deletes the GL names held in the members before
 * returning.
 */
#include "GpuModel.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unistd.h>

namespace view {

namespace {

// The attribute pointers read the model's structs as they are: position then normal in six floats,
// colours and texture coordinates tightly packed, so a changed layout fails to compile.
static_assert(sizeof(model::Vertex) == 6 * sizeof(float) && offsetof(model::Vertex, normal) == 3 * sizeof(float)
        && sizeof(model::Color) == 4 * sizeof(float) && sizeof(model::TexCoord) == 2 * sizeof(float),
    "streams are drawn straight from the model");

struct UploadedTexture {
    GLuint id = 0;
    bool translucent = false;
};

// A picture as a texture; none when its pixels do not fill its size. Pictures
// larger than OpenGL takes are scaled down to fit.
UploadedTexture uploadTexture(QOpenGLFunctions_3_3_Core& gl, const model::Texture& t)
{
    // Checks that rgba holds width*height*4 bytes without multiplying: width 3, height 2 and 20
    // bytes give 20/4/3 = 1 < 2, so no texture.
    if (t.width == 0 || t.height == 0 || t.rgba.size() / 4 / t.width < t.height)
        return {};
    if (t.width > uint32_t(std::numeric_limits<int>::max() / 4) || t.height > uint32_t(std::numeric_limits<int>::max()))
        return {};
    GLint maxSize = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    QImage picture(t.rgba.data(), int(t.width), int(t.height), int(t.width) * 4, QImage::Format_RGBA8888);
    // Each side is clamped on its own, so the aspect ratio may change; the conversion keeps the
    // bytes RGBA8888 as glTexImage2D is told.
    if (picture.width() > maxSize || picture.height() > maxSize)
        picture = picture.scaled(std::min(picture.width(), maxSize), std::min(picture.height(), maxSize))
                      .convertToFormat(QImage::Format_RGBA8888);

    UploadedTexture out;
    const uchar* bits = picture.constBits();
    const size_t bytes = size_t(picture.width()) * size_t(picture.height()) * 4;
    // Every fourth byte is an alpha; the first one below 255 marks the texture translucent and
    // ends the scan.
    for (size_t i = 3; i < bytes; i += 4)
        if (bits[i] < 255) {
            out.translucent = true;
            break;
        }

    gl.glGenTextures(1, &out.id);
    gl.glBindTexture(GL_TEXTURE_2D, out.id);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width(), picture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, bits);
    // The mipmapped minifying filter needs these levels, or the texture is incomplete.
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.repeatU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.repeatV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

}  // namespace

GpuModel::GpuModel(QOpenGLFunctions_3_3_Core& gl, const model::Model& model, BufferMemory memory)
    : gl_(gl)
    , memory_(memory)
{
    const BufferLayout layout = layOut(model);
    uploadGeometry(model, layout);
    makeBufferTextures(layout);

    // textures stays parallel to model.textures, with failed uploads kept as id 0, so mesh.texture
    // indexes it; textures_ holds only names to delete.
    std::vector<UploadedTexture> textures;
    for (const model::Texture& t : model.textures) {
        textures.push_back(uploadTexture(gl_, t));
        if (textures.back().id != 0)
            textures_.push_back(textures.back().id);
    }
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const model::Mesh& mesh = model.meshes[m];
        MeshLook& look = meshes_[m];
        // An index outside the pictures leaves the mesh untextured; meshes_ already has one entry
        // per mesh.
        if (mesh.texture >= 0 && size_t(mesh.texture) < textures.size()) {
            look.texture = textures[size_t(mesh.texture)].id;
            look.translucent = textures[size_t(mesh.texture)].translucent;
        }
        look.translucent = look.translucent || mesh.translucent;
    }
}

GpuModel::~GpuModel()
{
    const GLuint buffers[] = {vertexBuffer_, indexBuffer_};
    for (const MeshLook& look : meshes_)
        gl_.glDeleteVertexArrays(1, &look.vertexArray);
    // pinnedVertices_ and pinnedIndices_ are freed after this body, as members, so the wait below
    // has to happen here.
    gl_.glDeleteBuffers(2, buffers);
    if (pinnedVertices_ || pinnedIndices_)
        gl_.glFinish();  // nothing drawn before may still read the memory when it is freed
    textures_.push_back(indexTexture_);
    textures_.push_back(vertexTexture_);
    gl_.glDeleteTextures(GLsizei(textures_.size()), textures_.data());  // zeros are passed over
}

template <class Fill>
bool GpuModel::fill(GLuint& buffer, GLenum target, size_t bytes, PinnedBytes& pinned, Fill write)
{
    gl_.glGenBuffers(1, &buffer);
    if (memory_ == BufferMemory::Pinned && bytes > 0) {
        // Whole pages, with room for a driver that reads a little past the end.
        static const size_t page = size_t(std::max(4096L, sysconf(_SC_PAGESIZE)));
        // Example: 10000 bytes with 4096-byte pages round to (10000+64+4095)/4096 = 3 pages, 12288
        // bytes, a multiple of the alignment as aligned_alloc expects.
        pinned.reset(static_cast<uint8_t*>(std::aligned_alloc(page, (bytes + 64 + page - 1) / page * page)));
        if (pinned) {
            // Written first, since with this target glBufferData takes the memory itself as the
            // buffer's storage.
            write(pinned.get());
            gl_.glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, buffer);
            gl_.glBufferData(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, GLsizeiptr(bytes), pinned.get(), GL_STATIC_DRAW);
            GLint64 size = 0;
            gl_.glGetBufferParameteri64v(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, GL_BUFFER_SIZE, &size);
            gl_.glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, 0);
            // A full reported size means the memory was taken, so pinned must live until the
            // destructor.
            if (size_t(size) == bytes)
                return true;
            // The memory was refused: the driver copies it into storage of its own.
            gl_.glBindBuffer(target, buffer);
            gl_.glBufferData(target, GLsizeiptr(bytes), pinned.get(), GL_STATIC_DRAW);
            pinned.reset();
            return true;
        }
    }
    gl_.glBindBuffer(target, buffer);
    gl_.glBufferData(target, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
    // Mapping zero bytes is an OpenGL error, so an empty buffer counts as filled.
    if (bytes == 0)
        return true;
    void* p = gl_.glMapBufferRange(target, 0, GLsizeiptr(bytes), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (!p)
        return false;
    write(static_cast<uint8_t*>(p));
    return gl_.glUnmapBuffer(target) == GL_TRUE;
}

void GpuModel::uploadGeometry(const model::Model& model, const BufferLayout& layout)
{
    // The streams go into the buffers as they are, copied on several threads
    // and checked on the way.
    streams_ = layout.streams;
    // Set by the vertex copy and read by the index copy, so the vertex buffer is filled first; a
    // mesh stays false if that write never ran.
    std::vector<bool> finite(model.meshes.size(), false);
    const bool vertices = fill(vertexBuffer_, GL_ARRAY_BUFFER, layout.vertexBytes, pinnedVertices_, [&](uint8_t* to) {
        for (size_t m = 0; m < model.meshes.size(); ++m)
            finite[m] = copyStreams(model.meshes[m], layout.streams[m], to);
    });
    // The index binding belongs to the vertex arrays.
    const bool indices = fill(indexBuffer_, GL_COPY_WRITE_BUFFER, layout.indexCount * sizeof(uint32_t), pinnedIndices_,
        [&](uint8_t* to) {
        // r is a copy whose count becomes what copyIndices wrote while first keeps its planned
        // slot: {first 0, count 6} with one bad triangle becomes {0, 3}, the next range still
        // starting at 6.
        for (MeshRange r : layout.ranges) {
            const size_t m = size_t(r.mesh);
            r.count = uint32_t(copyIndices(model.meshes[m], finite[m], reinterpret_cast<uint32_t*>(to) + r.first));
            if (r.count > 0)
                ranges_.push_back(r);
        }
    });
    gl_.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (!vertices || !indices)
        ranges_.clear();  // the buffers' contents were lost: nothing is drawn
    makeVertexArrays(model);
}

void GpuModel::makeVertexArrays(const model::Model& model)
{
    meshes_.resize(model.meshes.size());
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const MeshStreams& s = streams_[m];
        const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        GLuint& array = meshes_[m].vertexArray;
        gl_.glGenVertexArrays(1, &array);
        gl_.glBindVertexArray(array);
        gl_.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        const GLsizei stride = sizeof(model::Vertex);
        gl_.glEnableVertexAttribArray(0);
        gl_.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(s.vertices + offsetof(model::Vertex, position)));
        gl_.glEnableVertexAttribArray(1);
        gl_.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(s.vertices + offsetof(model::Vertex, normal)));
        if (s.colors) {
            gl_.glEnableVertexAttribArray(2);
            gl_.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, at(*s.colors));
        }
        if (s.texCoords) {
            gl_.glEnableVertexAttribArray(3);
            gl_.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, at(*s.texCoords));
        }
        // Bound while the array is, the element buffer is stored in that array, so drawing binds
        // only the array.
        gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    }
    gl_.glBindVertexArray(0);
}

void GpuModel::makeBufferTextures(const BufferLayout& layout)
{
    GLint maxTexels = 0;
    gl_.glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // Limits count texels: one per index, one per 16 vertex bytes (1600 bytes are 100 texels).
    // Both names stay 0 when either is too large or there are no indices.
    if (layout.indexCount == 0 || layout.indexCount > size_t(maxTexels) || layout.vertexBytes / 16 > size_t(maxTexels))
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
