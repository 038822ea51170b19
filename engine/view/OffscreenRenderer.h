#pragma once

#include "SceneRenderer.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <memory>

// Draws scenes into a picture without any window: its own OpenGL context on
// an offscreen surface, a framebuffer object and a renderer. Needs a
// QGuiApplication.
namespace view {

class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when no OpenGL context could be had.
    bool isValid() const { return renderer_ != nullptr; }

    // The largest picture drawn, in pixels a side.
    static constexpr int kMaxSide = 8192;

    // Draws the scene into a picture of `size` pixels and waits until OpenGL
    // has finished it. False when it could not be drawn (no context, a size
    // empty or beyond kMaxSide) or OpenGL reported an error.
    bool draw(const Element3D& camera, const Group3D* objects, const ViewLook& look, QSize size);
    // The picture last drawn (null before the first).
    QImage image();

    const SceneRenderer* renderer() const { return renderer_.get(); }

private:
    QOpenGLContext context_;
    QOffscreenSurface surface_;
    std::unique_ptr<QOpenGLFramebufferObject> target_;
    std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace view
