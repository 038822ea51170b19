/*
 * Draws a mesh's indexed triangles into an offscreen framebuffer with a one-colour shader, as a
 * floor to compare the renderer's frame time against. The constructor builds the context, surface,
 * framebuffer, program and buffers once and leaves the context released. drawFrame makes it
 * current, draws, waits and releases it, and the destructor makes it current again to delete the
 * buffers. Any setup failure leaves gl_ null, which isValid reports.
 */
#include "BareLoop.h"

#include "SceneRenderer.h"

#include <QOpenGLVersionFunctionsFactory>

BareLoop::BareLoop(const model::Mesh& mesh, QSize size)
    : size_(size)
{
    // Uses the renderer's own surface format, so both draw under the same kind of context.
    context_.setFormat(view::SceneRenderer::surfaceFormat());
    if (!context_.create())
        return;
    surface_.setFormat(context_.format());
    surface_.create();
    if (!context_.makeCurrent(&surface_))
        return;
    gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&context_);
    if (!gl_ || !gl_->initializeOpenGLFunctions()) {
        gl_ = nullptr;
        return;
    }
    // The depth attachment is needed because drawFrame enables the depth test.
    target_ = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
    program_.addShaderFromSourceCode(QOpenGLShader::Vertex, "#version 330 core\n"
                                                            "layout(location = 0) in vec3 aPosition;\n"
                                                            "uniform mat4 uMvp;\n"
                                                            "void main() { gl_Position = uMvp * vec4(aPosition, 1.0); }\n");
    program_.addShaderFromSourceCode(QOpenGLShader::Fragment, "#version 330 core\n"
                                                              "out vec4 fragColor;\n"
                                                              "void main() { fragColor = vec4(1.0, 0.5, 0.2, 1.0); }\n");
    program_.link();
    gl_->glGenVertexArrays(1, &vao_);
    gl_->glBindVertexArray(vao_);
    gl_->glGenBuffers(1, &vertices_);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    gl_->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(model::Vertex)), mesh.vertices.data(),
        GL_STATIC_DRAW);
    gl_->glEnableVertexAttribArray(0);
    // Offset zero with the Vertex stride reads the first three floats of each vertex as its
    // position and steps over the rest.
    gl_->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(model::Vertex), nullptr);
    gl_->glGenBuffers(1, &indices_);
    // Bound while the vertex array is bound, so the array records it and drawFrame only has to
    // bind the array.
    gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    gl_->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
        GL_STATIC_DRAW);
    gl_->glBindVertexArray(0);
    count_ = GLsizei(mesh.indices.size());
    context_.doneCurrent();
}

BareLoop::~BareLoop()
{
    if (!gl_ || !context_.makeCurrent(&surface_))
        return;
    gl_->glDeleteVertexArrays(1, &vao_);
    gl_->glDeleteBuffers(1, &vertices_);
    gl_->glDeleteBuffers(1, &indices_);
    // Reset while the context is current, so the framebuffer is deleted within it.
    target_.reset();
    context_.doneCurrent();
}

void BareLoop::drawFrame(const float mvp[16])
{
    context_.makeCurrent(&surface_);
    target_->bind();
    gl_->glViewport(0, 0, size_.width(), size_.height());
    gl_->glClearColor(0, 0, 0, 1);
    gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_->glEnable(GL_DEPTH_TEST);
    gl_->glEnable(GL_CULL_FACE);
    program_.bind();
    gl_->glUniformMatrix4fv(program_.uniformLocation("uMvp"), 1, GL_FALSE, mvp);
    gl_->glBindVertexArray(vao_);
    gl_->glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
    gl_->glBindVertexArray(0);
    // glFinish blocks until the drawing is complete, so a timed call covers the whole frame rather
    // than only queuing it.
    gl_->glFinish();
    context_.doneCurrent();
}
