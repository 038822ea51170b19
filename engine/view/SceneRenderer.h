#pragma once

#include "GpuModelCache.h"
#include "ShaderPrograms.h"
#include "ViewMath.h"

#include <QOpenGLFunctions>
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
// The wireframe draws the same triangles, culled the same way, keeping only
// the pixels near their edges.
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
    bool isValid() const { return cache_ != nullptr; }

    // Draws into the bound framebuffer of `size` device pixels, `pixelRatio`
    // of them to a pixel of the window: points and wireframe edges are as
    // many times wider, so that they look alike on every screen. Returns the
    // first OpenGL error met, GL_NO_ERROR when none.
    GLenum render(const Element3D& camera, const Group3D* objects, const ViewLook& look, QSize size,
                  double pixelRatio);

    // How many models have a copy on the GPU.
    size_t gpuModelCount() const { return cache_ ? cache_->size() : 0; }

private:
    struct DrawItem {
        const Object3D* object = nullptr;
        Matrix4 modelView;
        std::array<float, 16> modelViewFloats{};  // as the shaders take them
        std::array<float, 16> modelViewProjectionFloats{};
        bool backFaces = false;  // drawn, lit from behind
        bool mirrored = false;   // the pose turns the winding round
        double depth = 0.0;      // of the bounds' centre, along the view
    };

    void collect(const Element3D& element, const Matrix4& parent, int level);
    // Draws the ranges of every item that belong to the pass (opaque or
    // translucent) and are drawn as wireframe or filled, lit at the vertices
    // or at the pixels, as `kind` (Wireframe and VertexLighting bits) says.
    // With the wireframe look, triangles are drawn as wireframe where they
    // can be.
    void drawItems(bool translucentPass, unsigned kind, bool wireframeLook);
    // Binds the program, with the uniforms of the frame and the pass set.
    void bind(Shading& s, bool translucentPass);

    // The look of the frame being drawn, as the programs take it.
    struct FrameLook {
        float pixelRatio = 1.0f;
        std::array<float, 3> ambient{}, flood{}, fogColor{};
        Fog fog;
    };

    QOpenGLFunctions_3_3_Core* gl_ = nullptr;
    QOpenGLFunctions* generic_ = nullptr;  // the functions the version's set lacks (current attribute values)
    ShaderPrograms programs_;
    GLuint noAttributes_ = 0;  // the vertex array the wireframe draws with
    std::unique_ptr<GpuModelCache> cache_;
    std::vector<DrawItem> items_;  // kept between frames to spare allocations
    double nearestDepth_ = 0.0;
    FrameLook frameLook_;
    uint64_t frame_ = 0;    // counts the frames drawn
    uint64_t placing_ = 0;  // counts the objects placed for drawing
    bool programMissing_ = false;  // a program this frame needed could not be built
};

}  // namespace view
