#pragma once

#include <QOpenGLContext>

// Makes a context current for as long as it lives, then gives the thread back
// the context that was current before (a view may be drawing when a picture
// is asked for or the engine probed), or none.
namespace view {

class ScopedCurrentContext {
public:
    ScopedCurrentContext(QOpenGLContext& context, QSurface* surface)
        : context_(context)
        , previous_(QOpenGLContext::currentContext())
        , previousSurface_(previous_ ? previous_->surface() : nullptr)
        , current_(context.makeCurrent(surface))
    {
    }
    ~ScopedCurrentContext()
    {
        if (previous_)
            previous_->makeCurrent(previousSurface_);
        else if (current_)
            context_.doneCurrent();
    }
    ScopedCurrentContext(const ScopedCurrentContext&) = delete;
    ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

    bool isCurrent() const { return current_; }

private:
    QOpenGLContext& context_;
    QOpenGLContext* previous_;
    QSurface* previousSurface_;
    bool current_;
};

}  // namespace view
