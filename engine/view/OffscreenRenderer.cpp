#include "OffscreenRenderer.h"

#include <QOpenGLFunctions>

namespace view {

OffscreenRenderer::OffscreenRenderer()
{
    context_.setFormat(SceneRenderer::surfaceFormat());
    if (!context_.create())
        return;
    surface_.setFormat(context_.format());
    surface_.create();
    if (!surface_.isValid() || !context_.makeCurrent(&surface_))
        return;
    auto renderer = std::make_unique<SceneRenderer>();
    if (renderer->isValid())
        renderer_ = std::move(renderer);
    context_.doneCurrent();
}

OffscreenRenderer::~OffscreenRenderer()
{
    if (context_.makeCurrent(&surface_)) {
        renderer_.reset();
        target_.reset();
        context_.doneCurrent();
    }
}

bool OffscreenRenderer::draw(const Element3D& camera, const Group3D* objects, const ViewLook& look, QSize size)
{
    if (!renderer_ || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide
        || !context_.makeCurrent(&surface_))
        return false;
    if (!target_ || target_->size() != size) {
        target_.reset();
        target_ = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
    }
    bool ok = target_->isValid() && target_->bind();
    if (ok) {
        ok = renderer_->render(camera, objects, look, size) == GL_NO_ERROR;
        context_.functions()->glFinish();
    }
    context_.doneCurrent();
    return ok;
}

QImage OffscreenRenderer::image()
{
    if (!target_ || !context_.makeCurrent(&surface_))
        return {};
    QImage picture = target_->toImage();
    context_.doneCurrent();
    return picture;
}

}  // namespace view
