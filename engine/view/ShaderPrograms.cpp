/*
 * Builds shader programs on demand, one for each combination of feature bits, all from the same
 * GLSL sources with a #define per feature. get caches each program by its bitmask, a failed build
 * included as null, so a mask is built at most once. build compiles, links, looks up every uniform
 * the renderer sets (-1 for those the variant lacks) and fixes the sampler units. The wireframe
 * variant has no vertex attributes: it fetches each vertex from buffer textures by gl_VertexID and
 * passes corner weights that let the fragment shader keep only pixels near the edges.
 */
#include "ShaderPrograms.h"

namespace view {

namespace {

// Each program is made of these sources with the macros of its features
// defined.
const char* const kLighting = R"(
uniform vec3 uAmbient;
uniform vec3 uFlood;
#ifdef SPECULAR
uniform vec3 uSpecularLight;  // the highlights' colour times the flood light
uniform float uShininess;
#endif

// A colour lit by the ambient light and by the flood light, which travels
// along the view (-Z in eye space); `facing` (0 to 1) is how much the surface
// faces the camera. Highlights are seen as from afar, so they depend on it too.
vec3 lit(vec3 colour, float facing)
{
    vec3 rgb = colour * (uAmbient + uFlood * facing);
#ifdef SPECULAR
    rgb += uSpecularLight * pow(facing, uShininess);
#endif
    return rgb;
}
)";

// Vertex fetch example: vertex 3 with uVertexFloat 0 starts at float 18, in texel 4 at offset 2,
// so the position is a.zw plus b.x and the normal is b.yzw.
const char* const kVertexShader = R"(
#ifdef WIREFRAME
uniform usamplerBuffer uIndices;
uniform int uFirstIndex;
uniform samplerBuffer uVertices;  // the vertex buffer, four floats a texel
uniform int uVertexFloat;         // where the mesh's vertices start, in floats (a multiple of 4)
uniform int uColorTexel;          // where its colours start, in texels
uniform int uTexCoordFloat;       // where its texture coordinates start, in floats; -1: it has none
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
#ifdef VERTEX_COLOURS
    aColor = texelFetch(uVertices, uColorTexel + vertex);
#endif
#ifdef TEXTURED
    aUv = vec2(0.0);
    if (uTexCoordFloat >= 0) {
        int t = uTexCoordFloat + 2 * vertex;
        vec4 c = texelFetch(uVertices, t / 4);
        aUv = t % 4 == 0 ? c.xy : c.zw;
    }
#endif
    int corner = (gl_VertexID - uFirstIndex) % 3;
    vCorner = vec3(corner == 0, corner == 1, corner == 2);
}
#else
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
#endif
#ifndef VERTEX_COLOURS
uniform vec4 uColor;  // every vertex's
#endif

uniform mat4 uModelView;
uniform mat4 uModelViewProjection;
#ifdef VERTEX_LIGHTING
#ifdef FOG
out vec4 vLitDepth;  // the lit colour, and the distance along the view
#else
out vec3 vLit;  // the lit colour
#endif
#else
#ifdef VERTEX_COLOURS
out vec4 vColor;
#endif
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
#ifdef LIT
    vec3 normal = mat3(uModelView) * aNormal;
    float length2 = dot(normal, normal);
    float facing = length2 > 0.0 ? normal.z * inversesqrt(length2) : 1.0;
#else
    float facing = 1.0;
#endif
#ifdef FOG
    float depth = -(uModelView * position).z;
#else
    float depth = 0.0;
#endif
#ifdef VERTEX_COLOURS
    vec4 colour = aColor;
#else
    vec4 colour = uColor;
#endif
#ifdef VERTEX_LIGHTING
#ifdef LIT
    vec3 litColour = lit(colour.rgb, max(facing, 0.0));
#else
    vec3 litColour = colour.rgb;
#endif
#ifdef FOG
    vLitDepth = vec4(litColour, depth);
#else
    vLit = litColour;
#endif
#else
#ifdef VERTEX_COLOURS
    vColor = colour;
#endif
#ifdef TEXTURED
    vShade = vec4(facing, depth, aUv);
#else
    vShade = vec4(facing, depth, 0.0, 0.0);
#endif
#endif
    gl_Position = uModelViewProjection * position;
}
)";

// Fog example: start 100, end 200 and depth 150 give clear 0.5; with amount 1 the pixel is half
// the fog colour. The wireframe test divides each corner weight by its change per pixel, giving
// the pixel distance to each edge.
const char* const kFragmentShader = R"(
#ifdef VERTEX_LIGHTING
#ifdef FOG
in vec4 vLitDepth;
#else
in vec3 vLit;
#endif
#else
#ifdef VERTEX_COLOURS
in vec4 vColor;
#else
uniform vec4 uColor;
#endif
in vec4 vShade;
uniform bool uBlended;
uniform sampler2D uTexture;
#endif
#ifdef WIREFRAME
noperspective in vec3 vCorner;
uniform float uPixelRatio;  // device pixels a pixel of the window
#endif
#ifdef FOG
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogAmount;
#endif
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
#ifdef FOG
    vec3 rgb = vLitDepth.rgb;
    float depth = vLitDepth.w;
#else
    vec3 rgb = vLit;
#endif
    float alpha = 1.0;
#else
#ifdef VERTEX_COLOURS
    vec4 colour = vColor;
#else
    vec4 colour = uColor;
#endif
    vec4 base = colour;
#ifdef TEXTURED
    // Pictures are uploaded top row first and the model's v runs down the
    // rows, from 0 at the top: no turn is needed.
    vec4 texel = texture(uTexture, vShade.zw);
    base = vec4(texel.rgb, texel.a * colour.a);
#endif
#ifdef LIT
    // A back face is lit as its flipped normal says.
    vec3 rgb = lit(base.rgb, max(gl_FrontFacing ? vShade.x : -vShade.x, 0.0));
#else
    vec3 rgb = base.rgb;
#endif
    float depth = vShade.y;
    float alpha = uBlended ? base.a : 1.0;
#endif
#ifdef FOG
    float clear = clamp((uFogEnd - depth) / (uFogEnd - uFogStart), 0.0, 1.0);
    rgb = mix(rgb, uFogColor, uFogAmount * (1.0 - clear));
#endif
    fragColor = vec4(rgb, alpha);
}
)";

QByteArray sourceOf(const char* body, unsigned features)
{
    // The #version line must come first, so the defines follow it.
    QByteArray source("#version 330 core\n");
    using F = ShaderFeature;
    const std::pair<unsigned, const char*> macros[] = {{F::Wireframe, "WIREFRAME"},
        {F::VertexLighting, "VERTEX_LIGHTING"}, {F::Lit, "LIT"}, {F::Specular, "SPECULAR"},
        {F::VertexColours, "VERTEX_COLOURS"}, {F::Textured, "TEXTURED"}, {F::Fogged, "FOG"}};
    for (const auto& [feature, name] : macros)
        if (features & feature)
            source += QByteArray("#define ") + name + "\n";
    // The lighting code precedes both bodies; each stage compiles only what its macros select.
    return source + kLighting + body;
}

// Null when either stage fails to compile or the program fails to link.
std::unique_ptr<Shading> build(unsigned features)
{
    auto s = std::make_unique<Shading>();
    QOpenGLShaderProgram& program = s->program;
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, sourceOf(kVertexShader, features))
        || !program.addShaderFromSourceCode(QOpenGLShader::Fragment, sourceOf(kFragmentShader, features))
        || !program.link())
        return nullptr;
    // Uniforms absent from a variant give -1, which glUniform calls ignore; the renderer tests
    // specularLight against it.
    const auto at = [&program](const char* name) { return program.uniformLocation(name); };
    s->modelView = at("uModelView");
    s->modelViewProjection = at("uModelViewProjection");
    s->pixelRatio = at("uPixelRatio");
    s->ambient = at("uAmbient");
    s->flood = at("uFlood");
    s->fogColor = at("uFogColor");
    s->fogStart = at("uFogStart");
    s->fogEnd = at("uFogEnd");
    s->fogAmount = at("uFogAmount");
    s->blended = at("uBlended");
    s->specularLight = at("uSpecularLight");
    s->shininess = at("uShininess");
    s->indices = at("uIndices");
    s->vertices = at("uVertices");
    s->firstIndex = at("uFirstIndex");
    s->vertexFloat = at("uVertexFloat");
    s->colorTexel = at("uColorTexel");
    s->texCoordFloat = at("uTexCoordFloat");
    s->color = at("uColor");
    // Samplers are fixed once: uTexture on unit 0, uIndices on 1 and uVertices on 2, the units
    // drawItems binds.
    program.bind();
    program.setUniformValue(at("uTexture"), 0);
    program.setUniformValue(s->indices, 1);
    program.setUniformValue(s->vertices, 2);
    program.release();
    return s;
}

}  // namespace

Shading* ShaderPrograms::get(unsigned features)
{
    const auto found = programs_.find(features);
    if (found != programs_.end())
        return found->second.get();
    // A failed build is stored as null too, so later calls for that mask return null without
    // building again.
    return programs_.emplace(features, build(features)).first->second.get();
}

}  // namespace view
