#pragma once

#include "model/Model.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

#include <memory>

// The ceiling the renderer is measured against: the same indexed triangles
// drawn with a shader that only transforms and paints one colour, into an
// offscreen picture of the same size, with the same depth test and culling.
class BareLoop {
public:
    BareLoop(const model::Mesh& mesh, QSize size);
    ~BareLoop();
    bool isValid() const { return gl_ != nullptr; }
    // One frame, finished; `mvp` is column-major.
    void drawFrame(const float mvp[16]);

private:
    QOpenGLContext context_;
    QOffscreenSurface surface_;
    std::unique_ptr<QOpenGLFramebufferObject> target_;
    QOpenGLFunctions_3_3_Core* gl_ = nullptr;
    QOpenGLShaderProgram program_;
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
    GLsizei count_ = 0;
    QSize size_;
};
