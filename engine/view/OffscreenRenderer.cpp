/*
 * Renders a scene without a window: the constructor sets up a context, an offscreen surface and a
 * renderer, and draw and image make that context current for each call, keeping one framebuffer
 * object of the last size drawn.
 */
#include "OffscreenRenderer.h"

#include "ScopedCurrentContext.h"

#include <QOpenGLFunctions>

namespace view {

OffscreenRenderer::OffscreenRenderer()
{
    context_.setFormat(SceneRenderer::surfaceFormat());
    // Each failure returns early and leaves renderer_ null, which isValid reports.
    if (!context_.create())
        return;
    surface_.setFormat(context_.format());
    surface_.create();
    if (!surface_.isValid())
        return;
    const ScopedCurrentContext current(context_, &surface_);
    if (!current.isCurrent())
        return;
    auto renderer = std::make_unique<SceneRenderer>();
    if (renderer->isValid())
        renderer_ = std::move(renderer);
}

OffscreenRenderer::~OffscreenRenderer()
{
    if (!renderer_)
        return;
    const ScopedCurrentContext current(context_, &surface_);
    if (!current.isCurrent())
        return;
    renderer_.reset();
    target_.reset();
}

bool OffscreenRenderer::draw(const Element3D& camera, const Group3D* objects, const ViewLook& look, QSize size)
{
    if (!renderer_ || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
        return false;
    const ScopedCurrentContext current(context_, &surface_);
    if (!current.isCurrent())
        return false;
    // The old framebuffer is freed before a new one of the requested size is made.
    if (!target_ || target_->size() != size) {
        target_.reset();
        target_ = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
    }
    if (!target_->isValid() || !target_->bind())
        return false;
    const bool drawn = renderer_->render(camera, objects, look, size, 1.0) == GL_NO_ERROR;
    // Waits for the GPU so the picture is complete when draw returns.
    context_.functions()->glFinish();
    target_->release();
    return drawn;
}

QImage OffscreenRenderer::image()
{
    if (!target_)
        return {};
    const ScopedCurrentContext current(context_, &surface_);
    // Reading the framebuffer back needs its context current.
    return current.isCurrent() ? target_->toImage() : QImage();
}

}  // namespace view
