#include "SceneRenderer.h"

#include "Group3D.h"
#include "Object3D.h"
#include "ViewLook.h"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <cmath>
#include <limits>

namespace view {

namespace {

constexpr int kMaxNesting = 32;  // groups within groups deeper than this are not drawn (a group may hold itself)
constexpr int kMaxErrorsRead = 16;

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModelView;
uniform mat4 uProjection;
out vec3 vEye;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main()
{
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    vEye = eye.xyz;
    vNormal = mat3(uModelView) * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uProjection * eye;
    gl_PointSize = 3.0;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vEye;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec3 uAmbient;
uniform vec3 uFlood;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogAmount;
uniform bool uLit;
uniform bool uTextured;
uniform vec3 uSpecular;
uniform float uShininess;
uniform sampler2D uTexture;
out vec4 fragColor;
void main()
{
    vec4 base = vColor;
    if (uTextured) {
        // Pictures are stored top row first; (0, 0) is their bottom-left corner.
        vec4 texel = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
        base = vec4(texel.rgb, texel.a * vColor.a);
    }
    vec3 rgb = base.rgb;
    if (uLit) {
        float len = length(vNormal);
        vec3 n = len > 0.0 ? vNormal / len : vec3(0.0, 0.0, 1.0);
        if (!gl_FrontFacing)
            n = -n;
        // The flood light travels along the view (-Z in eye space).
        float diffuse = max(n.z, 0.0);
        rgb = base.rgb * (uAmbient + uFlood * diffuse);
        if (uShininess > 0.0 && diffuse > 0.0) {
            vec3 reflected = reflect(vec3(0.0, 0.0, -1.0), n);
            rgb += uSpecular * uFlood * pow(max(dot(reflected, normalize(-vEye)), 0.0), uShininess);
        }
    }
    float clear = clamp((uFogEnd + vEye.z) / (uFogEnd - uFogStart), 0.0, 1.0);
    fragColor = vec4(mix(rgb, uFogColor, uFogAmount * (1.0 - clear)), base.a);
}
)";

GLenum modeOf(model::Primitive p)
{
    switch (p) {
    case model::Primitive::Triangles:
        return GL_TRIANGLES;
    case model::Primitive::Lines:
        return GL_LINES;
    case model::Primitive::Points:
        break;
    }
    return GL_POINTS;
}

std::array<float, 16> toFloat(const Matrix4& m)
{
    std::array<float, 16> f;
    std::transform(m.begin(), m.end(), f.begin(), [](double v) { return float(v); });
    return f;
}

bool isFinite(const std::array<float, 16>& m)
{
    return std::all_of(m.begin(), m.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

QSurfaceFormat SceneRenderer::surfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    return format;
}

SceneRenderer::SceneRenderer()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
    if (!gl_ || !gl_->initializeOpenGLFunctions()) {
        gl_ = nullptr;
        return;
    }
    if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader)
        || !program_.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) || !program_.link())
        return;
    const auto at = [this](const char* name) { return program_.uniformLocation(name); };
    u_ = {at("uModelView"), at("uProjection"), at("uAmbient"), at("uFlood"), at("uFogColor"), at("uFogStart"),
        at("uFogEnd"), at("uFogAmount"), at("uLit"), at("uTextured"), at("uSpecular"), at("uShininess"),
        at("uTexture")};
    cache_ = std::make_unique<GpuModelCache>(*gl_);
}

SceneRenderer::~SceneRenderer() = default;

GLenum SceneRenderer::render(const Element3D& camera, const Group3D* objects, const ViewLook& look, QSize size)
{
    if (!isValid())
        return GL_INVALID_OPERATION;
    QOpenGLFunctions_3_3_Core& gl = *gl_;
    gl.glViewport(0, 0, std::max(size.width(), 1), std::max(size.height(), 1));
    gl.glClearColor(float(look.sky.redF()), float(look.sky.greenF()), float(look.sky.blueF()), 1.0f);
    gl.glDepthMask(GL_TRUE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // the picture stays opaque

    items_.clear();
    nearestDepth_ = std::numeric_limits<double>::infinity();
    if (objects)
        collect(*objects, viewMatrixOf(camera), 0);
    const Lens lens = lensFor(look, nearestDepth_);
    if (lens.visible && !items_.empty()) {
        program_.bind();
        const double aspect = size.height() > 0 ? double(size.width()) / size.height() : 1.0;
        gl.glUniformMatrix4fv(u_.projection, 1, GL_FALSE, toFloat(perspective(lens, aspect)).data());
        gl.glUniform3fv(u_.ambient, 1, lightOf(look.ambientColor, look.ambientLight).data());
        gl.glUniform3fv(u_.flood, 1, lightOf(look.floodColor, look.floodLight).data());
        gl.glUniform3f(u_.fogColor, float(look.sky.redF()), float(look.sky.greenF()), float(look.sky.blueF()));
        const Fog fog = fogFor(look, lens);
        gl.glUniform1f(u_.fogStart, fog.start);
        gl.glUniform1f(u_.fogEnd, fog.end);
        gl.glUniform1f(u_.fogAmount, fog.amount);
        gl.glUniform1i(u_.texture, 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LESS);
        gl.glEnable(GL_PROGRAM_POINT_SIZE);
        gl.glCullFace(GL_BACK);
        gl.glDisable(GL_BLEND);

        for (const DrawItem& item : items_)
            drawItem(item, false, look.wireframe);
        std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glDepthMask(GL_FALSE);
        for (const DrawItem& item : items_)
            drawItem(item, true, look.wireframe);

        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_CULL_FACE);
        gl.glFrontFace(GL_CCW);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glBindVertexArray(0);
        program_.release();
    }
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    cache_->releaseUnused();

    GLenum first = GL_NO_ERROR;
    for (int i = 0; i < kMaxErrorsRead; ++i) {
        const GLenum e = gl.glGetError();
        if (e == GL_NO_ERROR)
            break;
        if (first == GL_NO_ERROR)
            first = e;
    }
    return first;
}

void SceneRenderer::collect(const Element3D& element, const Matrix4& parent, int level)
{
    const Matrix4 modelView = multiply(parent, worldMatrixOf(element));
    if (const auto* group = dynamic_cast<const Group3D*>(&element)) {
        if (level < kMaxNesting)
            for (int i = 0; i < group->Count(); ++i)
                if (const std::shared_ptr<Element3D> item = group->Item(i))
                    collect(*item, modelView, level + 1);
        return;
    }
    const auto* object = dynamic_cast<const Object3D*>(&element);
    if (!object)
        return;
    for (const auto& m : object->models())
        cache_->get(m);  // keeps the GPU copy even while the pose hides the object
    const double det = determinant3(modelView);
    DrawItem item{object, toFloat(modelView), object->RenderBackFaces(), det < 0.0, 0.0};
    if (object->models().empty() || !std::isfinite(det) || det == 0.0 || !isFinite(item.modelView))
        return;
    if (const std::optional<Bounds3D> bounds = object->localBounds()) {
        const Vector3D& c = bounds->Center;
        item.depth = -(modelView[2] * c.X + modelView[6] * c.Y + modelView[10] * c.Z + modelView[14]);
        const double front = item.depth - bounds->Radius * std::cbrt(std::fabs(det));
        if (std::isfinite(front))
            nearestDepth_ = std::min(nearestDepth_, front);
    }
    items_.push_back(item);
}

void SceneRenderer::drawItem(const DrawItem& item, bool translucentPass, bool wireframe)
{
    QOpenGLFunctions_3_3_Core& gl = *gl_;
    bool placed = false;
    for (const auto& m : item.object->models()) {
        GpuModel& gpu = cache_->get(m);
        const GpuModel::Geometry& geometry = wireframe ? gpu.wireframe(*m) : gpu.filled();
        bool bound = false;
        for (const MeshRange& range : geometry.ranges) {
            if (gpu.translucent(range.mesh) != translucentPass)
                continue;
            if (!placed) {
                gl.glUniformMatrix4fv(u_.modelView, 1, GL_FALSE, item.modelView.data());
                if (item.backFaces)
                    gl.glDisable(GL_CULL_FACE);
                else
                    gl.glEnable(GL_CULL_FACE);
                gl.glFrontFace(item.mirrored ? GL_CW : GL_CCW);
                placed = true;
            }
            if (!bound) {
                gl.glBindVertexArray(geometry.vao);
                bound = true;
            }
            const model::Mesh& mesh = m->meshes[size_t(range.mesh)];
            // Lines and points carry no surface to light: they show their colours as they are.
            gl.glUniform1i(u_.lit, mesh.lit && mesh.primitive == model::Primitive::Triangles);
            const GLuint texture = gpu.texture(range.mesh);
            gl.glUniform1i(u_.textured, texture != 0);
            if (texture != 0)
                gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glUniform3fv(u_.specular, 1, mesh.specularColor);
            gl.glUniform1f(u_.shininess, mesh.specularControl);
            gl.glDrawElements(modeOf(range.primitive), GLsizei(range.count), GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(size_t(range.first) * sizeof(uint32_t)));
        }
    }
}

}  // namespace view
