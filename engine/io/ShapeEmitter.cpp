/*
 * Turns each shape into model meshes and hands them to the assembler. emit checks the vertex
 * budget, writes the transformed vertices with their colours and texture coordinates in parallel
 * stretches that also gather position boxes, drops primitives with missing or non-finite vertices,
 * fixes the winding and fills in smooth normals. It then takes one of three paths: emitFill for
 * edge or point fill styles, emitPerFace when faces carry values of their own or flat shading is
 * on, or a direct hand-off of the whole mesh. Every path ends in finish, which sets the material,
 * maps texture coordinates and adds back faces before calling the assembler.
 */
#include "ShapeEmitter.h"

#include "Parallel.h"
#include "VertexFrame.h"
#include "Warnings.h"
#include "tessellate/Polygon.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <unordered_set>

namespace tmf {

using model::Color;
using model::Primitive;
using model::TexCoord;
using model::Vertex;

namespace {

// For example, 1.7 gives 1 and -0.2 gives 0.
float clamp01(float v) { return v >= 0 ? (v <= 1 ? v : 1) : 0; }  // NaN gives 0

// Whether any of the n indices at p is `limit` or more, four at a time.
bool anyAtLeast(const uint32_t* p, size_t n, size_t limit)
{
    // No uint32 index can reach a limit beyond its range, and the narrowing to uint32 below would
    // otherwise wrap it.
    if (limit > std::numeric_limits<uint32_t>::max())
        return false;
    using Four = uint32_t __attribute__((vector_size(16)));
    // Every lane holds the limit; a vector comparison sets a lane to all ones where it holds, so
    // OR-ing the results keeps any lane that was ever over.
    const Four bound = Four{} + uint32_t(limit);
    // Two accumulators are fed eight indices per pass and merged after the loop; memcpy loads
    // without needing alignment, and the last seven or fewer indices are checked one at a time.
    Four over0{}, over1{};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Four a, b;
        std::memcpy(&a, p + i, sizeof a);
        std::memcpy(&b, p + i + 4, sizeof b);
        over0 |= Four(a >= bound);
        over1 |= Four(b >= bound);
    }
    over0 |= over1;
    bool any = over0[0] | over0[1] | over0[2] | over0[3];
    for (; i < n; ++i)
        any |= p[i] >= limit;
    return any;
}

// The distinct edges of the triangles, as vertex pairs.
std::vector<uint32_t> triangleEdges(std::span<const uint32_t> triangles)
{
    // Each edge is keyed with its smaller vertex in the high 32 bits, so (2,1) and (1,2) share a
    // key; e.g. triangles (0,1,2) and (2,1,3) give 0-1, 1-2, 0-2, 1-3, 2-3, with 1-2 only once.
    std::unordered_set<uint64_t> seen;
    std::vector<uint32_t> edges;
    // A trailing group of fewer than three indices is ignored.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = triangles[t + size_t(k)], b = triangles[t + size_t((k + 1) % 3)];
            if (a > b)
                std::swap(a, b);
            // Degenerate edges whose two ends are the same vertex are skipped.
            if (a != b && seen.insert(uint64_t(a) << 32 | b).second) {
                edges.push_back(a);
                edges.push_back(b);
            }
        }
    return edges;
}

Vector3D positionOf(const Vertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

// Appends a copy of the stream to itself (for the back faces' vertices).
template <class T>
void doubleStream(std::vector<T>& stream)
{
    const size_t n = stream.size();
    // The reserve keeps push_back from reallocating, so stream[i] stays valid while it is copied;
    // an empty stream stays empty.
    stream.reserve(2 * n);
    for (size_t i = 0; i < n; ++i)
        stream.push_back(stream[i]);
}

void setNormal(Vertex& v, const Vector3D& n)
{
    v.normal[0] = float(n.X);
    v.normal[1] = float(n.Y);
    v.normal[2] = float(n.Z);
}

}  // namespace

const ShaderTexture* ShapeEmitter::textureOf(const Node* shader) { return shader ? &textures_.get(shader) : nullptr; }

Material ShapeEmitter::materialFor(const Attributes& a, const DrawState& state, bool lit,
                                   const ShaderTexture* texture) const
{
    Material mat;
    // -1 stands for no texture.
    mat.texture = texture ? texture->texture : -1;
    mat.lit = lit && state.lit;
    // Highlights come with Phong shading, or, unless Lambert shading is set, when the attributes
    // give a specular colour or control; otherwise the material keeps its default specular values.
    const bool highlights = state.phong || (!state.lambert && (a.given(Attributes::Specular) ||
                                                               a.given(Attributes::SpecularControl)));
    if (mat.lit && highlights) {
        for (int i = 0; i < 3; ++i)
            mat.specular[i] = clamp01(a.specular[i]);
        // A negative control becomes 0, and so does a NaN or infinite one.
        mat.specularControl = std::isfinite(a.specularControl) ? std::max(a.specularControl, 0.0f) : 0.0f;
    }
    return mat;
}

void ShapeEmitter::finish(Primitive primitive, const Material& material, const ShaderTexture* texture, Piece&& piece,
                          const DrawState& state)
{
    model::Mesh& m = piece.mesh;
    m.primitive = primitive;
    m.texture = material.texture;
    std::copy_n(material.specular, 3, m.specularColor);
    m.specularControl = material.specularControl;
    m.lit = material.lit;
    if (texture && texture->transformsUV) {
        // M * (u, v, 1), on the file's coordinates (v up).
        const Matrix4& t = texture->uvTransform;
        const auto finite = [](double x) { return std::isfinite(x) ? float(x) : 0.0f; };
        parallelFor(m.texCoords.size(), kVertexGrain, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                TexCoord& uv = m.texCoords[i];
                // Stored v counts from the top, so it is flipped before and after the map; only
                // the top two rows of the matrix are used, and a non-finite result becomes 0.
                const double u = uv[0], v = 1.0 - uv[1];
                uv[0] = finite(u * t(0, 0) + v * t(0, 1) + t(0, 2));
                uv[1] = finite(1.0 - (u * t(1, 0) + v * t(1, 1) + t(1, 2)));
            }
        });
    }
    if (primitive == Primitive::Triangles &&
        (state.backfacing == DrawState::BothSides || state.backfacing == DrawState::FlipBack ||
         state.backfacing == DrawState::CullFront)) {
        // Back faces asked for by the file: drawn as faces of their own, so
        // that they show whether or not the viewer culls back faces. Their
        // positions are those of the front faces: the extents hold them.
        const size_t n = m.vertices.size();
        // Vertex i + n is vertex i with its normal negated, and each triangle gets a copy with its
        // last two corners swapped so it faces the other way; e.g. with n = 4, (0,1,2) adds
        // (4,6,5).
        const size_t count = m.indices.size();
        m.vertices.reserve(2 * n);
        for (size_t i = 0; i < n; ++i) {
            Vertex back = m.vertices[i];
            for (float& c : back.normal)
                c = -c;
            m.vertices.push_back(back);
        }
        // Colour and texture coordinate streams are doubled only when present, so they stay
        // parallel to the vertices.
        doubleStream(m.colors);
        doubleStream(m.texCoords);
        m.indices.reserve(2 * count);
        // The loop is bounded by the original count, so it reads only the front triangles while
        // appending.
        for (size_t t = 0; t < count; t += 3)
            m.indices.insert(m.indices.end(), {uint32_t(n) + m.indices[t], uint32_t(n) + m.indices[t + 2],
                                               uint32_t(n) + m.indices[t + 1]});
        // Culling front faces keeps only the back copies: the first count indices, the original
        // triangles, are erased, while all vertices stay.
        if (state.backfacing == DrawState::CullFront)
            m.indices.erase(m.indices.begin(), m.indices.begin() + long(count));
    }
    out_.add(std::move(piece));
}

void ShapeEmitter::emitFill(const Shape& s, Piece&& piece, const std::vector<uint8_t>& flags, const DrawState& state)
{
    // Edges or points of a surface, lit like it.
    const bool edges = state.fill == DrawState::Edges;
    const size_t nv = piece.mesh.vertices.size();
    model::Indices& indices = piece.mesh.indices;
    indices.clear();
    if (edges) {
        // A shape's own outline is used when it has one, otherwise every distinct triangle edge.
        const std::vector<uint32_t> all = s.outline.empty() ? triangleEdges(s.indices) : s.outline;
        // An edge is kept only when both ends exist and have finite positions.
        const auto drawable = [&](uint32_t v) { return v < nv && !(flags[v] & BadPosition); };
        for (size_t k = 0; k + 1 < all.size(); k += 2)
            if (drawable(all[k]) && drawable(all[k + 1]))
                indices.insert(indices.end(), {all[k], all[k + 1]});
    } else {
        // Point fill lists each vertex that some triangle uses exactly once, in ascending order,
        // however many triangles share it.
        std::vector<uint8_t> used(nv, 0);
        for (uint32_t v : s.indices)
            used[v] = 1;
        for (uint32_t v = 0; v < used.size(); ++v)
            if (used[v])
                indices.push_back(v);
    }
    const ShaderTexture* texture = textureOf(s.attributes.shader);
    // Lit is passed as true, so edges and points shade like the surface when lighting is on.
    finish(edges ? Primitive::Lines : Primitive::Points, materialFor(s.attributes, state, true, texture), texture,
           std::move(piece), state);
}

void ShapeEmitter::emitPerFace(Shape& s, const VertexFrame& frame, const model::Mesh& shaped, const DrawState& state)
{
    // Values per face: every primitive gets vertices of its own, and faces
    // with their own texture shader go to meshes of their own.
    struct Group {
        const Node* shader;
        Piece piece;
        model::Box box;
    };
    const unsigned per = s.perPrimitive();
    const size_t count = s.indices.size() / per;
    const ElementValues& vx = s.vertex;
    const ElementValues& fc = s.face;
    const ValueAccess vertexNormal(vx.normals, vx.hasNormal, 3), faceNormal(fc.normals, fc.hasNormal, 3);
    const ValueAccess vertexColor(vx.colors, vx.hasColor, 3), faceColor(fc.colors, fc.hasColor, 3);
    const ValueAccess vertexOpacity(vx.opacities, vx.hasOpacity, 3), faceOpacity(fc.opacities, fc.hasOpacity, 3);
    // Flat normals apply only to triangles the file lists itself, not to generated ones.
    const bool flat = s.primitive == Primitive::Triangles && state.flat && !s.generated;
    // Colours per vertex are needed when the shape already has them or when faces give colour or
    // opacity, since neighbouring faces can then differ at a shared vertex.
    const bool ownColors = !shaped.colors.empty() || !fc.colors.empty() || !fc.opacities.empty();
    const bool ownTexCoords = !shaped.texCoords.empty();
    std::vector<Group> groups;
    for (size_t prim = 0; prim < count; ++prim) {
        const uint32_t f = s.faceOf.empty() ? uint32_t(prim) : s.faceOf[prim];
        // A face's own shader wins over the shape's; faces beyond the face shader list, or with
        // none, use the shape's.
        const Node* shader = f < fc.shaders.size() && fc.shaders[f] ? fc.shaders[f] : s.attributes.shader;
        // Groups are found by linear search, one per distinct shader, in order of first use.
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.shader == shader; });
        if (g == groups.end()) {
            g = groups.insert(groups.end(), Group{shader, {}, {}});
            g->piece.mesh.color = shaped.color;
        }
        model::Mesh& out = g->piece.mesh;
        const uint32_t* corners = &s.indices[prim * per];
        float given[3];
        Vector3D flatNormal;
        // The flat normal comes from the first three corners of the primitive.
        if (flat)
            flatNormal = tess::faceNormal(positionOf(shaped.vertices[corners[0]]),
                                          positionOf(shaped.vertices[corners[1]]),
                                          positionOf(shaped.vertices[corners[2]]));
        for (unsigned k = 0; k < per; ++k) {
            const uint32_t v = corners[k];
            Vertex c = shaped.vertices[v];
            // Normal order: the vertex's own, then the face's normal if the frame can turn it into
            // a direction, then the flat normal; otherwise the vertex keeps the normal emit gave
            // it.
            if (!vertexNormal.has(v)) {
                if (faceNormal.has(f) && frame.direction(faceNormal.triple(f), given))
                    std::copy_n(given, 3, c.normal);
                else if (flat)
                    setNormal(c, flatNormal);
            }
            Color color = shaped.colorOf(v);
            if (!vertexColor.has(v) && faceColor.has(f)) {
                const Float3 fcolor = faceColor.triple(f);
                color[0] = clamp01(fcolor.x), color[1] = clamp01(fcolor.y), color[2] = clamp01(fcolor.z);
            }
            if (!vertexOpacity.has(v) && faceOpacity.has(f)) {
                const Float3 o = faceOpacity.triple(f);
                // Opacity is the mean of the three given components, e.g. (1, 0.5, 0) gives 0.5.
                color[3] = clamp01((o.x + o.y + o.z) / 3.0f);
            }
            // Every corner becomes a new vertex, so a group of k primitives ends with k * per
            // vertices indexed 0, 1, 2 and so on.
            out.indices.push_back(uint32_t(out.vertices.size()));
            out.vertices.push_back(c);
            g->box.include(c.position);
            if (ownColors)
                out.colors.push_back(color);
            if (ownTexCoords)
                out.texCoords.push_back(shaped.texCoords[v]);
        }
    }
    for (Group& g : groups) {
        model::Mesh& out = g.piece.mesh;
        // Translucency is decided per group: from its own vertex colours when it has them, else
        // from the shape colour's alpha.
        out.translucent = ownColors ? std::any_of(out.colors.begin(), out.colors.end(),
                                                  [](const Color& c) { return c[3] < 1; })
                                    : out.color[3] < 1;
        // All of the group's vertices form one extent, with the box gathered above.
        g.piece.extents.push_back({0, 0, out.vertices.size(), g.box});
        const ShaderTexture* texture = textureOf(g.shader);
        // Only triangles are lit.
        finish(s.primitive, materialFor(s.attributes, state, s.primitive == Primitive::Triangles, texture), texture,
               std::move(g.piece), state);
    }
}

bool ShapeEmitter::hasRoomFor(size_t size)
{
    // Vertices already held by the assembler count too; e.g. with 900 held and a budget of 1000, a
    // request of 100 passes and 101 fails.
    if (out_.vertexCount() + size <= budget_)
        return true;
    warnings_.add("the model is too large: some of its geometry was left out");
    return false;
}

void ShapeEmitter::emit(Shape& s, const DrawState& state)
{
    const size_t nv = s.vertexCount();
    const unsigned per = s.perPrimitive();
    // A shape without vertices or without one whole primitive emits nothing.
    if (nv == 0 || s.indices.size() < per)
        return;
    // Indices are counted against the budget along with vertices.
    if (!hasRoomFor(s.indices.size() + nv))
        return;
    const VertexFrame frame(state.transform);
    const bool triangles = s.primitive == Primitive::Triangles;

    // One vertex per vertex of the shape, with what the vertex itself gives,
    // written once into buffers of their final size; colours only when they
    // can differ from vertex to vertex, texture coordinates only when the file
    // gives them or a texture is to be mapped. The boxes of the positions are
    // gathered on the way, a stretch at a time.
    std::vector<uint8_t> flags(nv);
    const ElementValues& vx = s.vertex;
    const ValueAccess normals(vx.normals, vx.hasNormal, 3), colors(vx.colors, vx.hasColor, 3);
    const ValueAccess opacities(vx.opacities, vx.hasOpacity, 3), uvs(vx.uvs, vx.hasUV, 2);
    const Attributes& base = s.attributes;
    Piece piece;
    model::Mesh& mesh = piece.mesh;
    mesh.color = {clamp01(base.diffuse[0]), clamp01(base.diffuse[1]), clamp01(base.diffuse[2]),
                  clamp01(base.opacity())};
    // Colours per vertex are kept only when the shape gives vertex colours or opacities; otherwise
    // mesh.color serves every vertex.
    const bool ownColors = !vx.colors.empty() || !vx.opacities.empty();
    mesh.vertices.resize(nv);
    if (ownColors)
        mesh.colors.resize(nv);
    // Texture coordinates are made when the file gives them or a shader could map a texture;
    // vertices without their own get (0, 0) before the flip below.
    if (!vx.uvs.empty() || base.shader || !s.face.shaders.empty())
        mesh.texCoords.resize(nv);
    // Gives vertex i its colour and texture coordinates; returns whether it
    // is see-through.
    const auto colorVertex = [&](size_t i) {
        uint8_t f = 0;
        if (ownColors) {
            Color& c = mesh.colors[i];
            if (colors.has(i)) {
                const Float3 given = colors.triple(i);
                c[0] = clamp01(given.x), c[1] = clamp01(given.y), c[2] = clamp01(given.z);
            } else {
                // A vertex without its own colour takes the shape colour, and one without its own
                // opacity takes the shape's alpha.
                std::copy_n(mesh.color.begin(), 3, c.begin());
            }
            if (opacities.has(i)) {
                const Float3 o = opacities.triple(i);
                c[3] = clamp01((o.x + o.y + o.z) / 3.0f);
            } else {
                c[3] = mesh.color[3];
            }
            f |= c[3] < 1.0f ? SeeThrough : 0;
        }
        if (!mesh.texCoords.empty()) {
            // The file's texture coordinates have v = 0 at the bottom of the
            // picture; the model's pictures are stored from the top row down.
            auto [u, w] = uvs.has(i) ? uvs.pair(i) : std::pair(0.0f, 0.0f);
            // e.g. a given (0.25, 0.1) is stored as (0.25, 0.9); a non-finite component becomes 0
            // before the flip.
            mesh.texCoords[i] = {std::isfinite(u) ? u : 0.0f, 1.0f - (std::isfinite(w) ? w : 0.0f)};
        }
        // flags[i] already holds what frame.write set for the vertex; the see-through flag is
        // OR-ed in.
        flags[i] |= f;
        return f;
    };
    constexpr size_t stretch = model::kExtentVertices;
    // One extent per stretch of vertices, the last possibly short: with stretch S and nv = 2S + 5
    // there are three, the last holding 5.
    piece.extents.resize((nv + stretch - 1) / stretch);
    // Each extent's flags go to a slot of its own so that parallel workers share no value; they
    // are merged after the loop.
    std::vector<uint8_t> sliceFlags(piece.extents.size());
    parallelFor(piece.extents.size(), kVertexGrain / stretch, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            model::Extent& e = piece.extents[k];
            e.first = k * stretch;
            e.count = std::min(stretch, nv - e.first);
            uint8_t all =
                frame.write(s.positions, normals, e.first, e.count, &mesh.vertices[e.first], &flags[e.first], e.box);
            if (ownColors || !mesh.texCoords.empty())
                for (size_t i = e.first; i < e.first + e.count; ++i)
                    all |= colorVertex(i);
            sliceFlags[k] = all;
        }
    });
    // Without vertex colours, the whole mesh is see-through when the shape colour's alpha is below
    // 1.
    uint8_t anyFlag = ownColors || mesh.color[3] >= 1.0f ? 0 : SeeThrough;
    for (uint8_t f : sliceFlags)
        anyFlag |= f;
    mesh.translucent = anyFlag & SeeThrough;
    const bool anyBad = anyFlag & BadPosition, anyWithoutNormal = anyFlag & NoNormal;

    // Primitives that use a missing vertex, or one that is not finite, go.
    const size_t count = s.indices.size() / per;
    // Trailing indices that do not make a whole primitive are dropped, e.g. 7 triangle indices
    // keep 6.
    s.indices.resize(count * per);
    // Face values that do not map one to one onto the primitives cannot be assigned, so they are
    // dropped.
    if (!s.faceOf.empty() && s.faceOf.size() != count) {
        s.faceOf.clear();
        s.face = {};
    }
    std::atomic<bool> broken = false;
    parallelFor(count * per, kCheapGrain, [&](size_t begin, size_t end) {
        // Each range checks for out-of-range indices with the vector test, and looks at bad
        // positions only when some vertex has one.
        bool any = anyAtLeast(s.indices.data() + begin, end - begin, nv);
        if (anyBad)
            for (size_t i = begin; i < end && !any; ++i)
                any = flags[s.indices[i]] & BadPosition;
        if (any)
            broken = true;
    });
    if (broken) {
        // Face values that follow primitive order need an explicit face map before primitives are
        // removed, so the survivors keep their own faces.
        if (s.faceOf.empty() && s.face.anyGiven()) {
            s.faceOf.resize(count);
            for (size_t q = 0; q < count; ++q)
                s.faceOf[q] = uint32_t(q);
        }
        size_t kept = 0;
        // Compaction works in place: kept never exceeds p, so each copy writes a slot already
        // read.
        for (size_t p = 0; p < count; ++p) {
            const uint32_t* c = &s.indices[p * per];
            if (std::any_of(c, c + per, [&](uint32_t v) { return v >= nv || (flags[v] & BadPosition); }))
                continue;
            std::copy_n(c, per, &s.indices[kept * per]);
            if (!s.faceOf.empty())
                s.faceOf[kept] = s.faceOf[p];
            ++kept;
        }
        s.indices.resize(kept * per);
        if (!s.faceOf.empty())
            s.faceOf.resize(kept);
        warnings_.add("left out primitives whose vertices are missing or not finite");
        if (kept == 0)
            return;
    }
    // A clockwise file winding and a mirroring transform each reverse the triangles; together they
    // cancel, so corners are swapped only when exactly one holds. Generated triangles ignore the
    // file's winding.
    if (triangles && ((state.clockwise && !s.generated) != (state.transform.determinant3() < 0)))
        parallelFor(s.indices.size() / 3, kCheapGrain, [&](size_t begin, size_t end) {
            for (size_t t = begin; t < end; ++t)
                std::swap(s.indices[3 * t + 1], s.indices[3 * t + 2]);
        });

    // Vertices without a normal of their own get the smooth one.
    if (anyWithoutNormal && triangles) {
        // Smooth normals are computed after removal and rewinding, from the transformed positions,
        // so they follow the final triangles; only vertices flagged NoNormal take them.
        std::vector<Vector3D> positions(nv);
        for (size_t i = 0; i < nv; ++i)
            positions[i] = positionOf(mesh.vertices[i]);
        const std::vector<Vector3D> smooth = tess::smoothNormals(positions, s.indices);
        for (size_t i = 0; i < nv && i < smooth.size(); ++i)
            if (flags[i] & NoNormal)
                setNormal(mesh.vertices[i], smooth[i]);
    }

    // Edge and point fill apply only to triangles; other primitives fall through to the face or
    // direct paths.
    if (triangles && state.fill != DrawState::Filled) {
        emitFill(s, std::move(piece), flags, state);
    } else if (s.face.anyGiven() || (triangles && state.flat && !s.generated)) {
        emitPerFace(s, frame, mesh, state);
    } else {
        const ShaderTexture* texture = textureOf(base.shader);
        // The shape's indices are moved into the mesh, so the shape has none left after this.
        mesh.indices = std::move(s.indices);
        finish(s.primitive, materialFor(base, state, triangles, texture), texture, std::move(piece), state);
    }
}

}  // namespace tmf
