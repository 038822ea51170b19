#include "ShapeEmitter.h"

#include "Warnings.h"
#include "tessellate/Polygon.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tmf {

using model::Primitive;
using model::Vertex;

struct ShapeEmitter::Prepared {
    std::vector<float> world;    // x, y, z per vertex
    std::vector<float> normals;  // x, y, z per vertex, unit: given or smooth
    std::vector<float> faceNormals;  // the given face normals, world and unit
    bool flat = false;           // normals per face rather than per vertex
};

namespace {

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

Vector3D at3(const std::vector<float>& a, size_t i) { return {a[3 * i], a[3 * i + 1], a[3 * i + 2]}; }

void put3(float* dst, const Vector3D& v)
{
    dst[0] = float(v.X);
    dst[1] = float(v.Y);
    dst[2] = float(v.Z);
}

bool finite3(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Unit length, or false when the vector has none.
bool normalise(Vector3D& v)
{
    const double length = v.length();
    if (!(length > 1e-30) || !std::isfinite(length))
        return false;
    v = v * (1.0 / length);
    return true;
}

// Removes primitives that use a vertex that does not exist or whose position
// is not finite; returns how many went.
size_t dropBroken(Shape& s, const std::vector<float>& world)
{
    const unsigned per = s.perPrimitive();
    const size_t nv = s.vertexCount();
    const size_t count = s.indices.size() / per;
    s.indices.resize(count * per);
    if (!s.faceOf.empty() && s.faceOf.size() != count) {
        s.faceOf.clear();
        s.face = {};
    }
    const auto good = [&](size_t p) {
        for (unsigned k = 0; k < per; ++k) {
            const uint32_t v = s.indices[p * per + k];
            if (v >= nv || !finite3(&world[3 * size_t(v)]))
                return false;
        }
        return true;
    };
    size_t kept = 0;
    while (kept < count && good(kept))
        ++kept;
    if (kept == count)
        return 0;
    if (s.faceOf.empty() && s.face.anyGiven()) {
        // Faces were numbered by primitive: keep that numbering.
        s.faceOf.resize(count);
        for (size_t q = 0; q < count; ++q)
            s.faceOf[q] = uint32_t(q);
    }
    for (size_t p = kept + 1; p < count; ++p) {
        if (!good(p))
            continue;
        std::copy_n(&s.indices[p * per], per, &s.indices[kept * per]);
        if (!s.faceOf.empty())
            s.faceOf[kept] = s.faceOf[p];
        ++kept;
    }
    s.indices.resize(kept * per);
    if (!s.faceOf.empty())
        s.faceOf.resize(kept);
    return count - kept;
}

// The distinct edges of the triangles, as vertex pairs.
std::vector<uint32_t> triangleEdges(const std::vector<uint32_t>& triangles)
{
    std::unordered_set<uint64_t> seen;
    std::vector<uint32_t> edges;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = triangles[t + size_t(k)], b = triangles[t + size_t((k + 1) % 3)];
            if (a > b)
                std::swap(a, b);
            if (a != b && seen.insert(uint64_t(a) << 32 | b).second) {
                edges.push_back(a);
                edges.push_back(b);
            }
        }
    return edges;
}

}  // namespace

bool ShapeEmitter::prepare(Shape& s, const DrawState& state, Prepared& p)
{
    const size_t nv = s.vertexCount();
    if (nv == 0 || s.indices.empty())
        return false;
    if (out_.vertexCount() + s.indices.size() + nv > budget_) {
        warnings_.add("the model is too large: some of its geometry was left out");
        return false;
    }
    const Matrix4& m = state.transform;
    p.world.resize(3 * nv);
    for (size_t i = 0; i < nv; ++i)
        put3(&p.world[3 * i], m.transformPoint(at3(s.positions, i)));
    if (dropBroken(s, p.world) > 0)
        warnings_.add("left out primitives whose vertices are missing or not finite");
    if (s.indices.empty())
        return false;

    const bool triangles = s.primitive == Primitive::Triangles;
    if (triangles && ((state.clockwise && !s.generated) != (m.determinant3() < 0)))
        for (size_t t = 0; t < s.indices.size(); t += 3)
            std::swap(s.indices[t + 1], s.indices[t + 2]);
    p.flat = triangles && state.flat && !s.generated;

    // Normals per vertex: the given ones, the rest smooth.
    p.normals.assign(3 * nv, 0.0f);
    std::vector<uint8_t> missing;
    const ElementValues& given = s.vertex;
    for (size_t i = 0; i < nv; ++i) {
        Vector3D n{0, 0, 1};
        if (present(given.normals, given.hasNormal, i, 3)) {
            n = m.transformNormal(at3(given.normals, i));
            if (normalise(n)) {
                put3(&p.normals[3 * i], n);
                continue;
            }
        }
        if (missing.empty())
            missing.assign(nv, 0);
        missing[i] = 1;
        put3(&p.normals[3 * i], {0, 0, 1});
    }
    const ElementValues& faces = s.face;
    p.faceNormals.resize(faces.normals.size());
    for (size_t f = 0; f < faces.normals.size() / 3; ++f) {
        Vector3D n = m.transformNormal(at3(faces.normals, f));
        if (!normalise(n))
            n = {0, 0, 1};
        put3(&p.faceNormals[3 * f], n);
    }
    if (!missing.empty() && triangles) {
        std::vector<Vector3D> positions(nv);
        for (size_t i = 0; i < nv; ++i)
            positions[i] = at3(p.world, i);
        const std::vector<Vector3D> smooth = tess::smoothNormals(positions, s.indices);
        for (size_t i = 0; i < nv && i < smooth.size(); ++i)
            if (missing[i])
                put3(&p.normals[3 * i], smooth[i]);
    }
    return true;
}

Material ShapeEmitter::materialFor(const Attributes& a, const DrawState& state, bool lit, int texture) const
{
    Material mat;
    mat.texture = texture;
    mat.lit = lit && state.lit;
    const bool highlights = state.phong || (!state.lambert && (a.given(Attributes::Specular) ||
                                                               a.given(Attributes::SpecularControl)));
    if (mat.lit && highlights) {
        for (int i = 0; i < 3; ++i)
            mat.specular[i] = clamp01(a.specular[i]);
        mat.specularControl = std::isfinite(a.specularControl) ? std::max(a.specularControl, 0.0f) : 0.0f;
    }
    return mat;
}

Vertex ShapeEmitter::corner(const Shape& s, const Prepared& p, uint32_t v, uint32_t f, uint32_t primitive) const
{
    Vertex out;
    std::copy_n(&p.world[3 * size_t(v)], 3, out.position);
    const ElementValues& vx = s.vertex;
    const ElementValues& fc = s.face;
    const bool vertexNormal = present(vx.normals, vx.hasNormal, v, 3);
    if (!vertexNormal && present(fc.normals, fc.hasNormal, f, 3)) {
        std::copy_n(&p.faceNormals[3 * size_t(f)], 3, out.normal);
    } else if (!vertexNormal && p.flat) {
        const uint32_t* t = &s.indices[3 * size_t(primitive)];
        put3(out.normal, tess::faceNormal(at3(p.world, t[0]), at3(p.world, t[1]), at3(p.world, t[2])));
    } else {
        std::copy_n(&p.normals[3 * size_t(v)], 3, out.normal);
    }
    const float* color = present(vx.colors, vx.hasColor, v, 3)   ? &vx.colors[3 * size_t(v)]
                         : present(fc.colors, fc.hasColor, f, 3) ? &fc.colors[3 * size_t(f)]
                                                              : s.attributes.diffuse;
    for (int i = 0; i < 3; ++i)
        out.color[i] = clamp01(color[i]);
    const float* opacity = present(vx.opacities, vx.hasOpacity, v, 3)   ? &vx.opacities[3 * size_t(v)]
                           : present(fc.opacities, fc.hasOpacity, f, 3) ? &fc.opacities[3 * size_t(f)]
                                                                     : s.attributes.transparency;
    out.color[3] = clamp01((opacity[0] + opacity[1] + opacity[2]) / 3.0f);
    if (present(vx.uvs, vx.hasUV, v, 2)) {
        out.uv[0] = vx.uvs[2 * size_t(v)];
        out.uv[1] = vx.uvs[2 * size_t(v) + 1];
    }
    return out;
}

void ShapeEmitter::finish(Primitive primitive, const Material& material, const ShaderTexture* texture,
                          std::vector<Vertex>&& vertices, std::vector<uint32_t>&& indices, const DrawState& state)
{
    if (texture && texture->transformsUV) {
        const Matrix4& t = texture->uvTransform;
        for (Vertex& v : vertices) {
            const double u = v.uv[0], w = v.uv[1];
            v.uv[0] = float(u * t.at(0, 0) + w * t.at(1, 0) + t.at(2, 0));
            v.uv[1] = float(u * t.at(0, 1) + w * t.at(1, 1) + t.at(2, 1));
        }
    }
    // The file's texture coordinates have v = 0 at the bottom of the picture;
    // the model's pictures are stored from the top row down.
    for (Vertex& v : vertices)
        v.uv[1] = 1.0f - v.uv[1];
    if (primitive == Primitive::Triangles &&
        (state.backfacing == DrawState::BothSides || state.backfacing == DrawState::FlipBack ||
         state.backfacing == DrawState::CullFront)) {
        // Back faces asked for by the file: drawn as faces of their own, so
        // that they show whether or not the viewer culls back faces.
        const size_t n = vertices.size();
        const size_t m = indices.size();
        const bool keepFront = state.backfacing != DrawState::CullFront;
        vertices.reserve(2 * n);
        for (size_t i = 0; i < n; ++i) {
            Vertex back = vertices[i];
            for (float& c : back.normal)
                c = -c;
            vertices.push_back(back);
        }
        indices.reserve(2 * m);
        for (size_t t = 0; t < m; t += 3) {
            indices.push_back(uint32_t(n) + indices[t]);
            indices.push_back(uint32_t(n) + indices[t + 2]);
            indices.push_back(uint32_t(n) + indices[t + 1]);
        }
        if (!keepFront)
            indices.erase(indices.begin(), indices.begin() + long(m));
    }
    out_.add(primitive, material, std::move(vertices), std::move(indices));
}

void ShapeEmitter::emitFill(const Shape& s, const Prepared& p, const DrawState& state)
{
    // Edges or points of a surface: one vertex per surface vertex, with the
    // surface's normals so that they are lit like it.
    const bool edges = state.fill == DrawState::Edges;
    std::vector<uint32_t> indices;
    if (edges) {
        indices = s.outline.empty() ? triangleEdges(s.indices) : s.outline;
    } else {
        std::vector<uint8_t> used(s.vertexCount(), 0);
        for (uint32_t v : s.indices)
            used[v] = 1;
        for (uint32_t v = 0; v < used.size(); ++v)
            if (used[v])
                indices.push_back(v);
    }
    std::vector<Vertex> vertices(s.vertexCount());
    for (uint32_t v = 0; v < vertices.size(); ++v)
        vertices[v] = corner(s, p, v, 0, 0);
    const ShaderTexture* texture = s.attributes.shader ? &textures_.get(s.attributes.shader) : nullptr;
    finish(edges ? Primitive::Lines : Primitive::Points,
           materialFor(s.attributes, state, true, texture ? texture->texture : -1), texture, std::move(vertices),
           std::move(indices), state);
}

struct ShapeEmitter::Group {
    const Node* shader;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

void ShapeEmitter::emitSurface(const Shape& s, const Prepared& p, const DrawState& state)
{
    const unsigned per = s.perPrimitive();
    const size_t count = s.indices.size() / per;
    const bool intrinsicSurface = s.primitive == Primitive::Triangles;
    const ElementValues& fc = s.face;
    const auto faceOf = [&](size_t prim) { return s.faceOf.empty() ? uint32_t(prim) : s.faceOf[prim]; };

    if (!fc.anyGiven() && !p.flat) {
        // Vertices shared between primitives, as the file has them.
        std::vector<Vertex> vertices(s.vertexCount());
        for (uint32_t v = 0; v < vertices.size(); ++v)
            vertices[v] = corner(s, p, v, 0, 0);
        std::vector<uint32_t> indices = s.indices;
        const ShaderTexture* texture = s.attributes.shader ? &textures_.get(s.attributes.shader) : nullptr;
        finish(s.primitive, materialFor(s.attributes, state, intrinsicSurface, texture ? texture->texture : -1),
               texture, std::move(vertices), std::move(indices), state);
        return;
    }

    // Values per face: every primitive gets vertices of its own, and faces
    // with their own texture shader go to meshes of their own.
    std::vector<Group> groups;
    for (size_t prim = 0; prim < count; ++prim) {
        const uint32_t f = faceOf(prim);
        const Node* shader = f < fc.shaders.size() && fc.shaders[f] ? fc.shaders[f] : s.attributes.shader;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.shader == shader; });
        if (g == groups.end())
            g = groups.insert(groups.end(), Group{shader, {}, {}});
        for (unsigned k = 0; k < per; ++k) {
            g->indices.push_back(uint32_t(g->vertices.size()));
            g->vertices.push_back(corner(s, p, s.indices[prim * per + k], f, uint32_t(prim)));
        }
    }
    for (Group& g : groups) {
        const ShaderTexture* texture = g.shader ? &textures_.get(g.shader) : nullptr;
        finish(s.primitive, materialFor(s.attributes, state, intrinsicSurface, texture ? texture->texture : -1),
               texture, std::move(g.vertices), std::move(g.indices), state);
    }
}

void ShapeEmitter::emit(Shape& shape, const DrawState& state)
{
    Prepared p;
    if (!prepare(shape, state, p))
        return;
    if (shape.primitive == Primitive::Triangles && state.fill != DrawState::Filled)
        emitFill(shape, p, state);
    else
        emitSurface(shape, p, state);
}

}  // namespace tmf
