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

// Each program is made of these sources with some of two switches defined:
//  - VERTEX_LIGHTING: the lights are worked out at the vertices and the colour
//    interpolated (for opaque, untextured, one-sided meshes: on Mesa's software
//    OpenGL every value carried from vertex to pixel costs); otherwise at each
//    pixel, which textures, translucency and lit back faces need;
//  - WIREFRAME: only the pixels near a triangle's edges are kept. Each corner
//    of each triangle is a vertex of its own, read through the index buffer,
//    so that it can tell which corner it is (drawing the edges as lines costs
//    three to four times as much there).
const char* const kLighting = R"(
uniform bool uLit;
uniform vec3 uAmbient;
uniform vec3 uFlood;
uniform vec3 uSpecular;
uniform float uShininess;

// A colour lit by the ambient light and by the flood light, which travels
// along the view (-Z in eye space); `facing` (0 to 1) is how much the surface
// faces the camera. Highlights are seen as from afar, so they depend on it too.
vec3 lit(vec3 colour, float facing)
{
    vec3 rgb = colour * (uAmbient + uFlood * facing);
    if (uShininess > 0.0)
        rgb += uSpecular * uFlood * pow(facing, uShininess);
    return rgb;
}
)";

const char* const kVertexShader = R"(
#ifdef WIREFRAME
uniform usamplerBuffer uIndices;
uniform int uFirstIndex;
uniform samplerBuffer uVertices;  // the vertex buffer, four floats a texel
uniform int uVertexFloat;         // where the mesh's vertices start, in floats (a multiple of 4)
uniform int uColorTexel;          // where its colours start, in texels; -1: every vertex has uColor
uniform int uTexCoordFloat;       // where its texture coordinates start, in floats; -1: it has none
uniform vec4 uColor;
noperspective out vec3 vCorner;   // 1 at this corner, 0 along the opposite edge
vec3 aPosition;
vec3 aNormal;
vec4 aColor;
vec2 aUv;
void fetchVertex()
{
    int vertex = int(texelFetch(uIndices, gl_VertexID).r);
    // Six floats a vertex: it starts at the start or in the middle of a texel.
    int at = uVertexFloat + 6 * vertex;
    vec4 a = texelFetch(uVertices, at / 4);
    vec4 b = texelFetch(uVertices, at / 4 + 1);
    bool whole = at % 4 == 0;
    aPosition = whole ? a.xyz : vec3(a.zw, b.x);
    aNormal = whole ? vec3(a.w, b.xy) : b.yzw;
    aColor = uColorTexel < 0 ? uColor : texelFetch(uVertices, uColorTexel + vertex);
    aUv = vec2(0.0);
    if (uTexCoordFloat >= 0) {
        int t = uTexCoordFloat + 2 * vertex;
        vec4 c = texelFetch(uVertices, t / 4);
        aUv = t % 4 == 0 ? c.xy : c.zw;
    }
    int corner = (gl_VertexID - uFirstIndex) % 3;
    vCorner = vec3(corner == 0, corner == 1, corner == 2);
}
#else
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
#endif

uniform mat4 uModelView;
uniform mat4 uModelViewProjection;
uniform float uPixelRatio;  // device pixels a pixel of the window
#ifdef VERTEX_LIGHTING
out vec4 vLitDepth;  // the lit colour, and the distance along the view (for the fog)
#else
out vec4 vColor;
// How much the normal faces the camera (the Z of the unit normal in eye
// space), the distance along the view and the texture coordinates.
out vec4 vShade;
#endif

void main()
{
#ifdef WIREFRAME
    fetchVertex();
#endif
    vec4 position = vec4(aPosition, 1.0);
    vec3 normal = mat3(uModelView) * aNormal;
    float length2 = dot(normal, normal);
    float facing = length2 > 0.0 ? normal.z * inversesqrt(length2) : 1.0;
    float depth = -(uModelView * position).z;
#ifdef VERTEX_LIGHTING
    vLitDepth = vec4(uLit ? lit(aColor.rgb, max(facing, 0.0)) : aColor.rgb, depth);
#else
    vColor = aColor;
    vShade = vec4(facing, depth, aUv);
#endif
    gl_Position = uModelViewProjection * position;
    gl_PointSize = 3.0 * uPixelRatio;
}
)";

const char* const kFragmentShader = R"(
#ifdef VERTEX_LIGHTING
in vec4 vLitDepth;
#else
in vec4 vColor;
in vec4 vShade;
uniform bool uTextured;
uniform bool uBlended;
uniform sampler2D uTexture;
#endif
#ifdef WIREFRAME
noperspective in vec3 vCorner;
#endif
uniform float uPixelRatio;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogAmount;
out vec4 fragColor;

void main()
{
#ifdef WIREFRAME
    // Pixels from each edge; only those within one pixel of the window (as
    // many device pixels as it holds) of an edge are kept.
    vec3 edges = vCorner / fwidth(vCorner);
    if (!(min(edges.x, min(edges.y, edges.z)) < uPixelRatio))
        discard;
#endif
#ifdef VERTEX_LIGHTING
    vec3 rgb = vLitDepth.rgb;
    float depth = vLitDepth.w;
    float alpha = 1.0;
#else
    vec4 base = vColor;
    if (uTextured) {
        // Pictures are uploaded top row first and the model's v runs down
        // the rows, from 0 at the top: no turn is needed.
        vec4 texel = texture(uTexture, vShade.zw);
        base = vec4(texel.rgb, texel.a * vColor.a);
    }
    // A back face is lit as its flipped normal says.
    vec3 rgb = uLit ? lit(base.rgb, max(gl_FrontFacing ? vShade.x : -vShade.x, 0.0)) : base.rgb;
    float depth = vShade.y;
    float alpha = uBlended ? base.a : 1.0;
#endif
    float clear = clamp((uFogEnd - depth) / (uFogEnd - uFogStart), 0.0, 1.0);
    fragColor = vec4(mix(rgb, uFogColor, uFogAmount * (1.0 - clear)), alpha);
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
    std::transform(m.m.begin(), m.m.end(), f.begin(), [](double v) { return float(v); });
    return f;
}

bool isFinite(const std::array<float, 16>& m)
{
    return std::all_of(m.begin(), m.end(), [](float v) { return std::isfinite(v); });
}

QByteArray sourceOf(const char* body, bool wireframe, bool vertexLighting)
{
    return QByteArray("#version 330 core\n") + (wireframe ? "#define WIREFRAME\n" : "")
        + (vertexLighting ? "#define VERTEX_LIGHTING\n" : "") + kLighting + body;
}

// Software rasterizers draw from the computer's memory: there the buffers
// take memory of ours, which spares the driver allocating and clearing each
// one on a single thread before it is filled. A GPU keeps memory of its own.
BufferMemory bufferMemoryFor(QOpenGLContext& context)
{
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer(name ? name : "");
    const bool software = renderer.startsWith("llvmpipe") || renderer.startsWith("softpipe");
    return software && context.hasExtension("GL_AMD_pinned_memory") ? BufferMemory::Pinned : BufferMemory::Driver;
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

bool SceneRenderer::Shading::build(bool wireframeOn, bool vertexLightingOn)
{
    wireframe = wireframeOn;
    vertexLighting = vertexLightingOn;
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, sourceOf(kVertexShader, wireframe, vertexLighting))
        || !program.addShaderFromSourceCode(QOpenGLShader::Fragment, sourceOf(kFragmentShader, wireframe, vertexLighting))
        || !program.link())
        return false;
    const auto at = [this](const char* name) { return program.uniformLocation(name); };
    modelView = at("uModelView");
    modelViewProjection = at("uModelViewProjection");
    pixelRatio = at("uPixelRatio");
    ambient = at("uAmbient");
    flood = at("uFlood");
    fogColor = at("uFogColor");
    fogStart = at("uFogStart");
    fogEnd = at("uFogEnd");
    fogAmount = at("uFogAmount");
    lit = at("uLit");
    textured = at("uTextured");
    blended = at("uBlended");
    specular = at("uSpecular");
    shininess = at("uShininess");
    texture = at("uTexture");
    indices = at("uIndices");
    vertices = at("uVertices");
    firstIndex = at("uFirstIndex");
    vertexFloat = at("uVertexFloat");
    colorTexel = at("uColorTexel");
    texCoordFloat = at("uTexCoordFloat");
    color = at("uColor");
    program.bind();
    program.setUniformValue(texture, 0);
    program.setUniformValue(indices, 1);
    program.setUniformValue(vertices, 2);
    program.release();
    return true;
}

SceneRenderer::SceneRenderer()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
    generic_ = context->functions();
    if (!gl_ || !gl_->initializeOpenGLFunctions())
        return;
    for (size_t i = 0; i < shadings_.size(); ++i)
        if (!shadings_[i].build(i >= 2, i % 2 == 1))
            return;
    gl_->glGenVertexArrays(1, &noAttributes_);
    cache_ = std::make_unique<GpuModelCache>(*gl_, bufferMemoryFor(*context));
}

SceneRenderer::~SceneRenderer()
{
    if (gl_)
        gl_->glDeleteVertexArrays(1, &noAttributes_);
}

GLenum SceneRenderer::render(const Element3D& camera, const Group3D* objects, const ViewLook& look, QSize size,
                             double pixelRatio)
{
    if (!isValid())
        return GL_INVALID_OPERATION;
    QOpenGLFunctions_3_3_Core& gl = *gl_;
    gl.glViewport(0, 0, std::max(size.width(), 1), std::max(size.height(), 1));
    gl.glClearColor(float(look.sky.redF()), float(look.sky.greenF()), float(look.sky.blueF()), 1.0f);
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    items_.clear();
    nearestDepth_ = std::numeric_limits<double>::infinity();
    if (objects)
        collect(*objects, viewMatrixOf(camera), 0);
    const Lens lens = lensFor(look, nearestDepth_);
    if (lens.visible && !items_.empty()) {
        const Matrix4 projection = perspective(lens, size.height() > 0 ? double(size.width()) / size.height() : 1.0);
        for (DrawItem& item : items_)
            item.modelViewProjectionFloats = toFloat(projection * item.modelView);
        for (Shading& shading : shadings_)
            setFrameUniforms(shading, look, lens, pixelRatio);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LESS);
        gl.glEnable(GL_PROGRAM_POINT_SIZE);
        gl.glCullFace(GL_BACK);
        gl.glDisable(GL_BLEND);

        const auto drawPass = [&](bool translucent) {
            for (Shading& shading : shadings_)
                if (look.wireframe || !shading.wireframe)
                    drawItems(shading, translucent, look.wireframe);
        };
        drawPass(false);
        std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
        gl.glEnable(GL_BLEND);
        // What lies behind shows through; the picture itself stays opaque.
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        gl.glDepthMask(GL_FALSE);
        drawPass(true);

        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_CULL_FACE);
        gl.glFrontFace(GL_CCW);
        gl.glBindVertexArray(0);
        gl.glUseProgram(0);
    }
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
    const Matrix4 modelView = parent * element.worldMatrix();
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
    const double det = modelView.determinant3();
    const std::array<float, 16> modelViewFloats = toFloat(modelView);
    if (object->models().empty() || !std::isfinite(det) || det == 0.0 || !isFinite(modelViewFloats))
        return;
    DrawItem item{object, modelView, modelViewFloats, {}, object->RenderBackFaces(), det < 0.0, 0.0};
    if (const std::optional<Bounds3D> bounds = object->localBounds()) {
        const Vector3D& c = bounds->Center;
        item.depth = -modelView.transformPoint(c).Z;
        const double front = item.depth - bounds->Radius * std::cbrt(std::fabs(det));
        if (std::isfinite(front))
            nearestDepth_ = std::min(nearestDepth_, front);
    }
    items_.push_back(item);
}

void SceneRenderer::setFrameUniforms(Shading& s, const ViewLook& look, const Lens& lens, double pixelRatio)
{
    QOpenGLFunctions_3_3_Core& gl = *gl_;
    s.program.bind();
    gl.glUniform1f(s.pixelRatio, float(pixelRatio));
    gl.glUniform3fv(s.ambient, 1, lightOf(look.ambientColor, look.ambientLight).data());
    gl.glUniform3fv(s.flood, 1, lightOf(look.floodColor, look.floodLight).data());
    gl.glUniform3f(s.fogColor, float(look.sky.redF()), float(look.sky.greenF()), float(look.sky.blueF()));
    const Fog fog = fogFor(look, lens);
    gl.glUniform1f(s.fogStart, fog.start);
    gl.glUniform1f(s.fogEnd, fog.end);
    gl.glUniform1f(s.fogAmount, fog.amount);
}

void SceneRenderer::drawItems(Shading& s, bool translucentPass, bool wireframe)
{
    QOpenGLFunctions_3_3_Core& gl = *gl_;
    s.program.bind();
    gl.glUniform1i(s.blended, translucentPass);
    for (const DrawItem& item : items_) {
        bool placed = false;
        for (const auto& m : item.object->models()) {
            GpuModel& gpu = cache_->get(m);
            bool bound = false;
            for (const MeshRange& range : gpu.ranges()) {
                const GLuint texture = gpu.texture(range.mesh);
                const bool translucent = gpu.translucent(range.mesh);
                const bool wire = wireframe && gpu.indexTexture() != 0 && range.primitive == model::Primitive::Triangles;
                const bool vertexLit = !translucent && texture == 0 && !item.backFaces;
                if (translucent != translucentPass || wire != s.wireframe || vertexLit != s.vertexLighting)
                    continue;
                if (!placed) {
                    gl.glUniformMatrix4fv(s.modelView, 1, GL_FALSE, item.modelViewFloats.data());
                    gl.glUniformMatrix4fv(s.modelViewProjection, 1, GL_FALSE, item.modelViewProjectionFloats.data());
                    if (item.backFaces)
                        gl.glDisable(GL_CULL_FACE);
                    else
                        gl.glEnable(GL_CULL_FACE);
                    gl.glFrontFace(item.mirrored ? GL_CW : GL_CCW);
                    placed = true;
                }
                if (s.wireframe && !bound) {
                    gl.glBindVertexArray(noAttributes_);
                    gl.glActiveTexture(GL_TEXTURE1);
                    gl.glBindTexture(GL_TEXTURE_BUFFER, gpu.indexTexture());
                    gl.glActiveTexture(GL_TEXTURE2);
                    gl.glBindTexture(GL_TEXTURE_BUFFER, gpu.vertexTexture());
                    gl.glActiveTexture(GL_TEXTURE0);
                    bound = true;
                } else if (!s.wireframe) {
                    gl.glBindVertexArray(gpu.vertexArray(range.mesh));
                }
                const model::Mesh& mesh = m->meshes[size_t(range.mesh)];
                const MeshStreams& streams = gpu.streams(range.mesh);
                if (s.wireframe) {
                    gl.glUniform1i(s.vertexFloat, GLint(streams.vertices / sizeof(float)));
                    gl.glUniform1i(s.colorTexel, streams.colors ? GLint(*streams.colors / sizeof(model::Color)) : -1);
                    gl.glUniform1i(s.texCoordFloat, streams.texCoords ? GLint(*streams.texCoords / sizeof(float)) : -1);
                    gl.glUniform4fv(s.color, 1, mesh.color.data());
                } else {
                    // Meshes without colours of their own: every vertex has the mesh's.
                    if (!streams.colors)
                        generic_->glVertexAttrib4fv(2, mesh.color.data());
                    if (!streams.texCoords)
                        generic_->glVertexAttrib2f(3, 0.0f, 0.0f);
                }
                // Lines and points carry no surface to light: they show their colours as they are.
                gl.glUniform1i(s.lit, mesh.lit && mesh.primitive == model::Primitive::Triangles);
                gl.glUniform1i(s.textured, texture != 0);
                if (texture != 0)
                    gl.glBindTexture(GL_TEXTURE_2D, texture);
                gl.glUniform3fv(s.specular, 1, mesh.specularColor);
                gl.glUniform1f(s.shininess, mesh.specularControl);
                if (s.wireframe) {
                    gl.glUniform1i(s.firstIndex, GLint(range.first));
                    gl.glDrawArrays(GL_TRIANGLES, GLint(range.first), GLsizei(range.count));
                } else {
                    gl.glDrawElements(modeOf(range.primitive), GLsizei(range.count), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(size_t(range.first) * sizeof(uint32_t)));
                }
            }
        }
    }
}

}  // namespace view
