// What a model's GPU copy holds, read back from its buffers through the
// vertex arrays that draw it, in either memory.
#include "GpuModel.h"
#include "SceneRenderer.h"
#include "SceneBuilders.h"
#include "ScopedCurrentContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using view::BufferMemory;
using view::GpuModel;
using view::MeshRange;
using viewtest::numberedMesh;

namespace {

// Reads count items of T from the buffer, starting at a byte offset. It binds through
// GL_COPY_READ_BUFFER, a target no vertex array records, and unbinds afterwards, so reading never
// changes what a vertex array draws from.
template <class T>
std::vector<T> readBuffer(QOpenGLFunctions_3_3_Core& gl, GLuint buffer, size_t offset, size_t count)
{
    std::vector<T> items(count);
    gl.glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    gl.glGetBufferSubData(GL_COPY_READ_BUFFER, GLintptr(offset), GLsizeiptr(count * sizeof(T)), items.data());
    gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return items;
}

// Compares bytes rather than values, so the NaN position copied for mesh 1 still matches itself
// where a float comparison would fail. The sizes must agree before any bytes are compared.
template <class T, class Stored>
bool sameBytes(const std::vector<T>& read, const Stored& stored)
{
    return read.size() == stored.size() && std::memcmp(read.data(), stored.data(), read.size() * sizeof(T)) == 0;
}

}  // namespace

TEST(GpuModel, HoldsTheCheckedStreamsAndIndicesInEitherMemory)
{
    QOpenGLContext context;
    context.setFormat(view::SceneRenderer::surfaceFormat());
    ASSERT_TRUE(context.create());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    const view::ScopedCurrentContext current(context, &surface);
    ASSERT_TRUE(current.isCurrent());
    // These 3.3 core functions resolve only while the context above is current, and GpuModel makes
    // every call through them.
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&context);
    ASSERT_TRUE(gl && gl->initializeOpenGLFunctions());

    model::Model m;
    m.meshes.push_back(numberedMesh(model::Primitive::Triangles, 4, {0, 1, 2, 0, 2, 9, 1, 3, 2, 3}));  // 9 is no vertex; a stray index
    m.meshes.push_back(numberedMesh(model::Primitive::Lines, 3, {0, 1, 1, 2, 2, 0}));
    m.meshes[1].vertices[2].position[2] = std::nanf("");
    m.meshes.push_back(numberedMesh(model::Primitive::Triangles, 3, {2, 1, 0}));
    m.meshes[2].colors = {{1, 0, 0.5f, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.25f}};
    m.meshes[2].texCoords = {{0.25f, 0.75f}, {1, 0}, {0, 1}};
    m.meshes.push_back(numberedMesh(model::Primitive::Points, 2, {}));  // nothing to draw

    // Mesh 0 loses the triangle (0, 2, 9) and its trailing lone index. Mesh 1 loses the lines (1,
    // 2) and (2, 0), which touch its NaN vertex. Mesh 3 has no indices and gets no range, so three
    // ranges remain.
    const std::vector<uint32_t> expectedIndices[] = {{0, 1, 2, 1, 3, 2}, {0, 1}, {2, 1, 0}};
    for (const BufferMemory memory : {BufferMemory::Driver, BufferMemory::Pinned}) {
        SCOPED_TRACE(memory == BufferMemory::Pinned ? "pinned memory" : "the driver's memory");
        const GpuModel gpu(*gl, m, memory);
        ASSERT_EQ(gpu.ranges().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const MeshRange r = gpu.ranges()[i];
            // r.mesh indexes the model's meshes. With only mesh 3 dropped, it equals the range's
            // position, which the next line checks.
            const model::Mesh& mesh = m.meshes[size_t(r.mesh)];
            EXPECT_EQ(r.mesh, int(i));
            EXPECT_EQ(r.primitive, mesh.primitive);
            // The buffers as the mesh's vertex array draws them.
            gl->glBindVertexArray(gpu.vertexArray(r.mesh));
            GLint indexBuffer = 0, vertexBuffer = 0;
            gl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
            // Attribute 0's buffer is the single buffer holding all of the mesh's streams, and the
            // offsets from streams() are bytes within it.
            gl->glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &vertexBuffer);
            gl->glBindVertexArray(0);
            // r.first counts indices, so at four bytes each it becomes the byte offset of the
            // range.
            EXPECT_EQ(readBuffer<uint32_t>(*gl, GLuint(indexBuffer), r.first * sizeof(uint32_t), r.count),
                      expectedIndices[i]);
            const view::MeshStreams& s = gpu.streams(r.mesh);
            // The whole vertex stream is compared, NaN vertex included: vertices are copied as
            // they are even when a mesh's lines are dropped.
            EXPECT_TRUE(sameBytes(readBuffer<model::Vertex>(*gl, GLuint(vertexBuffer), s.vertices, mesh.vertices.size()),
                                  mesh.vertices));
            // Only a mesh with colours gets a colour stream. Here that is mesh 2 with three
            // colours, hence the count of 3 read back.
            EXPECT_EQ(s.colors.has_value(), !mesh.colors.empty());
            if (s.colors) {
                EXPECT_TRUE(sameBytes(readBuffer<model::Color>(*gl, GLuint(vertexBuffer), *s.colors, 3), mesh.colors));
            }
            if (s.texCoords) {
                EXPECT_TRUE(
                    sameBytes(readBuffer<model::TexCoord>(*gl, GLuint(vertexBuffer), *s.texCoords, 3), mesh.texCoords));
            }
        }
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    }
}
