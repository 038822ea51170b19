#pragma once

#include "GpuModelCache.h"
#include "ViewMath.h"

#include <QOpenGLShaderProgram>
#include <QSize>
#include <QSurfaceFormat>

class Element3D;
class Group3D;
class Object3D;
struct ViewLook;

// Draws a scene with OpenGL 3.3 core: every object of the group with its
// pose, seen from the camera, lit by the ambient light and by the flood light
// that shines from the camera along its view. Opaque meshes are drawn first,
// then translucent ones, farthest object first, blended over them.
// Made, used and destroyed with its OpenGL context current.
namespace view {

class SceneRenderer {
public:
    // The context format the renderer needs.
    static QSurfaceFormat surfaceFormat();

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False when the context does not give what the renderer needs.
    bool isValid() const { return gl_ != nullptr && program_.isLinked(); }

    // Draws into the bound framebuffer of `size` device pixels. Returns the
    // first OpenGL error met, GL_NO_ERROR when none.
    GLenum render(const Element3D& camera, const Group3D* objects, const ViewLook& look, QSize size);

    // How many models have a copy on the GPU.
    size_t gpuModelCount() const { return cache_ ? cache_->size() : 0; }

private:
    struct DrawItem {
        const Object3D* object = nullptr;
        std::array<float, 16> modelView{};
        bool backFaces = false;  // drawn, lit from behind
        bool mirrored = false;   // the pose turns the winding round
        double depth = 0.0;      // of the bounds' centre, along the view
    };

    void collect(const Element3D& element, const Matrix4& parent, int level);
    void drawItem(const DrawItem& item, bool translucentPass, bool wireframe);

    QOpenGLFunctions_3_3_Core* gl_ = nullptr;
    QOpenGLShaderProgram program_;
    std::unique_ptr<GpuModelCache> cache_;
    std::vector<DrawItem> items_;  // kept between frames to spare allocations
    double nearestDepth_ = 0.0;
    struct Uniforms {
        GLint modelView, projection, ambient, flood, fogColor, fogStart, fogEnd, fogAmount;
        GLint lit, textured, specular, shininess, texture;
    } u_{};
};

}  // namespace view
