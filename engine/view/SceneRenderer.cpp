/*
 * Draws a scene graph with OpenGL 3.3 core in one call per frame. The constructor needs a current
 * context and succeeds only when the 3.3 core functions load and a plain lit program builds;
 * otherwise cache_ stays null and every render returns GL_INVALID_OPERATION. render clears to the
 * sky colour, collects drawable objects with their model-view matrices, derives the lens from the
 * nearest object front, draws the opaque ranges, sorts the items far to near and draws the
 * translucent ranges blended over them. Programs come from ShaderPrograms by feature bitmask, and
 * GPU copies of models come from GpuModelCache. Per-frame uniforms are loaded once per program per
 * frame (frame_), and matrices once per program per object (placing_).
 */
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
// Bounds the loop that drains glGetError, so a context that keeps reporting errors cannot hold
// render there.
constexpr int kMaxErrorsRead = 16;

// Points, and any value the switch does not list, fall through to GL_POINTS.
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

// The shaders take float matrices; collect checks the narrowed copy with isFinite rather than the
// double one.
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

// Whether light of this colour adds nothing: black.
bool isBlack(const float* rgb)
{
    return rgb[0] == 0.0f && rgb[1] == 0.0f && rgb[2] == 0.0f;
}

// Software rasterizers draw from the computer's memory: there the buffers
// take memory of ours, which spares the driver allocating and clearing each
// one on a single thread before it is filled. A GPU keeps memory of its own.
BufferMemory bufferMemoryFor(QOpenGLContext& context)
{
    // glGetString may give null; the name is then empty, the renderer is not taken as software,
    // and driver memory is used.
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer(name ? name : "");
    const bool software = renderer.startsWith("llvmpipe") || renderer.startsWith("softpipe");
    // && binds before ?:, so pinned memory is chosen only when the rasterizer is software and the
    // extension is present.
    return software && context.hasExtension("GL_AMD_pinned_memory") ? BufferMemory::Pinned : BufferMemory::Driver;
}

}  // namespace

// 3.3 core matches the function set the constructor asks for; the depth buffer backs the depth
// test of both passes.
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
    // Without a current context nothing is created and isValid stays false.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    // Null when the context does not offer 3.3 core.
    gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
    generic_ = context->functions();
    // The program of a plain lit mesh proves that the context can build them.
    if (!gl_ || !gl_->initializeOpenGLFunctions() || !programs_.get(ShaderFeature::VertexLighting | ShaderFeature::Lit))
        return;
    // glDeleteVertexArrays in the destructor ignores a name of 0, so failing before this line
    // leaves nothing to clean up.
    gl_->glGenVertexArrays(1, &noAttributes_);
    // Made last, so isValid (cache_ not null) is true only when every step above succeeded.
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
    // At least 1×1, so an empty size still gives a valid viewport.
    gl.glViewport(0, 0, std::max(size.width(), 1), std::max(size.height(), 1));
    gl.glClearColor(float(look.sky.redF()), float(look.sky.greenF()), float(look.sky.blueF()), 1.0f);
    // glClear clears depth only while depth writes are on; the translucent pass turns them off.
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    items_.clear();
    // Stays infinite when no collected object has bounds; lensFor receives it either way.
    nearestDepth_ = std::numeric_limits<double>::infinity();
    if (objects)
        collect(*objects, viewMatrixOf(camera), 0);
    const Lens lens = lensFor(look, nearestDepth_);
    // A new frame number makes bind reload each program's frame uniforms the first time the
    // program is bound this frame.
    ++frame_;
    // Set by drawItems when a needed program cannot be built.
    programMissing_ = false;
    if (lens.visible && !items_.empty()) {
        // Width over height, 1 when the height is 0: 800×600 gives 1.333.
        const Matrix4 projection = perspective(lens, size.height() > 0 ? double(size.width()) / size.height() : 1.0);
        for (DrawItem& item : items_)
            item.modelViewProjectionFloats = toFloat(projection * item.modelView);
        frameLook_ = {float(pixelRatio), lightOf(look.ambientColor, look.ambientLight),
            lightOf(look.floodColor, look.floodLight),
            {float(look.sky.redF()), float(look.sky.greenF()), float(look.sky.blueF())}, fogFor(look, lens)};
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LESS);
        gl.glPointSize(3.0f * float(pixelRatio));
        gl.glCullFace(GL_BACK);
        gl.glDisable(GL_BLEND);

        // Filled, lit at the pixels, then at the vertices; then the same as wireframe.
        using F = ShaderFeature;
        // kind 0 is filled and lit at the pixels; the Wireframe kinds run only with the wireframe
        // look, so a plain look makes two calls per pass.
        const unsigned kinds[] = {0, F::VertexLighting, F::Wireframe, F::Wireframe | F::VertexLighting};
        const auto drawPass = [&](bool translucent) {
            for (const unsigned kind : kinds)
                if (look.wireframe || !(kind & F::Wireframe))
                    drawItems(translucent, kind, look.wireframe);
        };
        drawPass(false);
        // Sorted only after the opaque pass, which the depth test keeps correct in any order.
        // Largest depth first; items without bounds keep depth 0 and come after those in front of
        // the camera, and stable_sort keeps collection order among equal depths.
        std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
        gl.glEnable(GL_BLEND);
        // What lies behind shows through; the picture itself stays opaque.
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Translucent surfaces are still tested against the opaque depth but do not hide one
        // another.
        gl.glDepthMask(GL_FALSE);
        drawPass(true);

        // Leaves depth writes on, blending and culling off, counter-clockwise front faces, and no
        // vertex array or program bound.
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_CULL_FACE);
        gl.glFrontFace(GL_CCW);
        gl.glBindVertexArray(0);
        gl.glUseProgram(0);
    }
    // Runs even when nothing is drawn; collect fetched every model of every object still in the
    // scene, hidden or not.
    cache_->releaseUnused();

    // A missing program outranks any OpenGL error; otherwise the first error read is kept and the
    // rest are drained, at most kMaxErrorsRead of them.
    GLenum first = programMissing_ ? GLenum(GL_INVALID_OPERATION) : GLenum(GL_NO_ERROR);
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
    // The camera's view matrix enters at the root, so each level multiplies its parent's
    // model-view by its own world matrix.
    const Matrix4 modelView = parent * element.worldMatrix();
    if (const auto* group = dynamic_cast<const Group3D*>(&element)) {
        // The top group is level 0; groups at kMaxNesting are not entered, which stops a group
        // that holds itself.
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
    // The determinant of the 3×3 part: 0 when the scale collapses the object, negative when the
    // pose mirrors it.
    const double det = modelView.determinant3();
    const std::array<float, 16> modelViewFloats = toFloat(modelView);
    if (object->models().empty() || !std::isfinite(det) || det == 0.0 || !isFinite(modelViewFloats))
        return;
    // A negative determinant turns the winding, so the item is marked mirrored.
    DrawItem item{object, modelView, modelViewFloats, {}, object->RenderBackFaces(), det < 0.0, 0.0};
    if (const std::optional<Bounds3D> bounds = object->localBounds()) {
        const Vector3D& c = bounds->Center;
        // The camera looks down -Z, so the depth is the negated eye-space Z of the bounds' centre.
        item.depth = -modelView.transformPoint(c).Z;
        // cbrt(|det|) is the uniform scale. A centre at depth 10 with radius 1.5 and det 8 (scale
        // 2) gives a front of 10 − 3 = 7.
        const double front = item.depth - bounds->Radius * std::cbrt(std::fabs(det));
        if (std::isfinite(front))
            nearestDepth_ = std::min(nearestDepth_, front);
    }
    items_.push_back(item);
}

// uBlended is set on every bind, since the same program may serve both passes. The frame uniforms
// are set only when s.frame lags frame_.
void SceneRenderer::bind(Shading& s, bool translucentPass)
{
    QOpenGLFunctions_3_3_Core& gl = *gl_;
    s.program.bind();
    gl.glUniform1i(s.blended, translucentPass);
    if (s.frame != frame_) {
        s.frame = frame_;
        const FrameLook& f = frameLook_;
        gl.glUniform1f(s.pixelRatio, f.pixelRatio);
        gl.glUniform3fv(s.ambient, 1, f.ambient.data());
        gl.glUniform3fv(s.flood, 1, f.flood.data());
        gl.glUniform3fv(s.fogColor, 1, f.fogColor.data());
        gl.glUniform1f(s.fogStart, f.fog.start);
        gl.glUniform1f(s.fogEnd, f.fog.end);
        gl.glUniform1f(s.fogAmount, f.fog.amount);
    }
}

void SceneRenderer::drawItems(bool translucentPass, unsigned kind, bool wireframeLook)
{
    using F = ShaderFeature;
    QOpenGLFunctions_3_3_Core& gl = *gl_;
    const bool wireframe = kind & F::Wireframe;
    // No fog at all draws as fog of no amount would, with less work.
    const unsigned fogged = frameLook_.fog.amount > 0.0f ? F::Fogged : 0u;
    // Reset on each call, so the first matching range binds its program and sets uBlended for this
    // pass.
    Shading* bound = nullptr;
    for (const DrawItem& item : items_) {
        // A new placing number makes each program reload the matrices the first time it draws this
        // item.
        ++placing_;
        // Culling and winding are set once per item, and only if one of its ranges is drawn in
        // this call.
        bool placed = false;
        for (const auto& m : item.object->models()) {
            GpuModel& gpu = cache_->get(m);
            bool buffersBound = false;
            for (const MeshRange& range : gpu.ranges()) {
                const GLuint texture = gpu.texture(range.mesh);
                const bool translucent = gpu.translucent(range.mesh);
                // Only triangle ranges of models that have an index texture become wireframe;
                // lines, points and other models stay filled under the wireframe look.
                const bool wire = wireframeLook && gpu.indexTexture() != 0 && range.primitive == model::Primitive::Triangles;
                // Back-face ranges are lit at the pixels, where gl_FrontFacing flips the normal;
                // translucent and textured ranges are lit there too.
                const bool vertexLit = !translucent && texture == 0 && !item.backFaces;
                // Each range matches exactly one pass and kind, so it is drawn once per frame.
                if (translucent != translucentPass || wire != wireframe || vertexLit != bool(kind & F::VertexLighting))
                    continue;
                const model::Mesh& mesh = m->meshes[size_t(range.mesh)];
                const MeshStreams& streams = gpu.streams(range.mesh);
                // Lines and points carry no surface to light: they show their colours as they are.
                const bool lit = mesh.lit && mesh.primitive == model::Primitive::Triangles;
                // An opaque, untextured, single-sided triangle mesh without fog, specular or
                // vertex colours needs VertexLighting | Lit, the program the constructor built.
                const unsigned features = kind | fogged | (lit ? F::Lit : 0u)
                    | (lit && !isBlack(mesh.specularColor) && mesh.specularControl > 0.0f ? F::Specular : 0u)
                    | (streams.colors ? F::VertexColours : 0u) | (texture != 0 ? F::Textured : 0u);
                Shading* s = programs_.get(features);
                // The range is skipped, and render reports GL_INVALID_OPERATION.
                if (!s) {
                    programMissing_ = true;
                    continue;
                }
                if (s != bound) {
                    bind(*s, translucentPass);
                    bound = s;
                }
                if (!placed) {
                    if (item.backFaces)
                        gl.glDisable(GL_CULL_FACE);
                    else
                        gl.glEnable(GL_CULL_FACE);
                    // Clockwise fronts for a mirrored pose keep the outward faces when back faces
                    // are culled.
                    gl.glFrontFace(item.mirrored ? GL_CW : GL_CCW);
                    placed = true;
                }
                if (s->placing != placing_) {
                    s->placing = placing_;
                    gl.glUniformMatrix4fv(s->modelView, 1, GL_FALSE, item.modelViewFloats.data());
                    gl.glUniformMatrix4fv(s->modelViewProjection, 1, GL_FALSE, item.modelViewProjectionFloats.data());
                }
                // Wireframe ranges share the attribute-less vertex array and read indices and
                // vertices from texture buffers on units 1 and 2, the units build gives the
                // samplers. Unit 0 is active again for the 2D texture.
                if (wireframe && !buffersBound) {
                    gl.glBindVertexArray(noAttributes_);
                    gl.glActiveTexture(GL_TEXTURE1);
                    gl.glBindTexture(GL_TEXTURE_BUFFER, gpu.indexTexture());
                    gl.glActiveTexture(GL_TEXTURE2);
                    gl.glBindTexture(GL_TEXTURE_BUFFER, gpu.vertexTexture());
                    gl.glActiveTexture(GL_TEXTURE0);
                    buffersBound = true;
                } else if (!wireframe) {
                    gl.glBindVertexArray(gpu.vertexArray(range.mesh));
                }
                if (wireframe) {
                    // Byte offsets become float and texel offsets: vertices starting at byte 96
                    // give float 24.
                    gl.glUniform1i(s->vertexFloat, GLint(streams.vertices / sizeof(float)));
                    if (streams.colors)
                        gl.glUniform1i(s->colorTexel, GLint(*streams.colors / sizeof(model::Color)));
                    // -1 tells the shader that the mesh has no texture coordinates.
                    gl.glUniform1i(s->texCoordFloat, streams.texCoords ? GLint(*streams.texCoords / sizeof(float)) : -1);
                } else if (!streams.texCoords) {
                    generic_->glVertexAttrib2f(3, 0.0f, 0.0f);  // every vertex at the picture's corner
                }
                // Without vertex colours the mesh colour goes in as one uniform.
                if (!streams.colors)
                    gl.glUniform4fv(s->color, 1, mesh.color.data());
                if (texture != 0)
                    gl.glBindTexture(GL_TEXTURE_2D, texture);
                // The location is -1 except in Specular programs. The highlight colour is the
                // mesh's specular colour times the flood light, channel by channel.
                if (s->specularLight >= 0) {
                    const std::array<float, 3>& flood = frameLook_.flood;
                    const float* c = mesh.specularColor;
                    gl.glUniform3f(s->specularLight, c[0] * flood[0], c[1] * flood[1], c[2] * flood[2]);
                    gl.glUniform1f(s->shininess, mesh.specularControl);
                }
                if (wireframe) {
                    // Drawn without indices, so gl_VertexID runs from first; the shader subtracts
                    // first to tell each triangle's corners apart and fetches the real index
                    // itself.
                    gl.glUniform1i(s->firstIndex, GLint(range.first));
                    gl.glDrawArrays(GL_TRIANGLES, GLint(range.first), GLsizei(range.count));
                } else {
                    // The element buffer offset is given in bytes, four per index.
                    gl.glDrawElements(modeOf(range.primitive), GLsizei(range.count), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(size_t(range.first) * sizeof(uint32_t)));
                }
            }
        }
    }
}

}  // namespace view
