/*
 * Turns one geometry node, with the DrawState at its place in the walk, into Shapes in the
 * geometry's own coordinates. The constructor resolves the node's parts and merges inherited
 * attributes with those attached to it. build then dispatches on the type: point, line and polygon
 * types take the file's vertices and triangulate them, meshes and grids index them, and boxes,
 * quadrics and NURBS are tessellated through tess at a subdivision taken from the state.
 * tessellatedSize estimates the vertices beforehand, so the walker can skip geometry that would
 * not fit its budget.
 */
#include "ShapeBuilder.h"

#include "ObjectCodes.h"
#include "Objects.h"
#include "tessellate/Polygon.h"
#include "tessellate/Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace tmf {

using model::Primitive;

namespace {

// Segments for ellipses and NURBS curves, which the subdivision style does not change.
constexpr int kCurveSegments = 64;

Vector3D vec(const float* f) { return {f[0], f[1], f[2]}; }
template <class Array>
Vector3D pointAt(const Array& xyz, size_t i)
{
    // Vertex i of a flat x, y, z array; i must lie within it.
    return {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
}

void appendPoint(std::vector<float>& xyz, const Vector3D& p)
{
    xyz.push_back(float(p.X));
    xyz.push_back(float(p.Y));
    xyz.push_back(float(p.Z));
}

// Edges around a closed contour of vertex indices.
void appendLoop(std::vector<uint32_t>& outline, const std::vector<uint32_t>& contour)
{
    if (contour.size() < 2)
        return;
    // The last vertex joins the first: {4, 5, 6} gives 4-5, 5-6 and 6-4.
    for (size_t i = 0; i < contour.size(); ++i) {
        outline.push_back(contour[i]);
        outline.push_back(contour[(i + 1) % contour.size()]);
    }
}

// Triangulates contours given as vertex indices into `xyz`; appends the
// triangles, as those indices, to `triangles`. Contours of fewer than three
// vertices are left out.
size_t triangulateContours(const FloatArray& xyz, const std::vector<std::vector<uint32_t>>& contours,
                           model::Indices& triangles)
{
    std::vector<std::vector<Vector3D>> points;
    std::vector<uint32_t> number;  // the vertex index of each point, across contours
    for (const auto& c : contours) {
        // Skipped contours add nothing to number, so it stays aligned with the points passed on.
        if (c.size() < 3)
            continue;
        auto& p = points.emplace_back();
        for (uint32_t v : c) {
            p.push_back(pointAt(xyz, v));
            number.push_back(v);
        }
    }
    if (points.empty())
        return 0;
    // Points are numbered across all kept contours in order, and number maps them back: with
    // contours {0, 1, 2, 3} and {7, 8, 9}, point 5 is vertex 8. Any index out of range becomes
    // vertex 0.
    const std::vector<uint32_t> t = tess::triangulate(points);
    for (uint32_t i : t)
        triangles.push_back(i < number.size() ? number[i] : 0);
    return t.size() / 3;
}

// The edges of `triangles` that only one of them has: a flat part's outline.
void appendBoundary(std::vector<uint32_t>& outline, const std::vector<uint32_t>& triangles, uint32_t base)
{
    // Counts each undirected edge over all triangles: a square split as 0,1,2 and 0,2,3 uses 0-2
    // twice, so only its four sides come out, offset by base.
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = triangles[t + size_t(k)], b = triangles[t + size_t((k + 1) % 3)];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    for (const auto& [edge, count] : uses)
        if (count == 1) {
            outline.push_back(base + edge.first);
            outline.push_back(base + edge.second);
        }
}

void appendSurface(Shape& s, const tess::Surface& surface)
{
    // Normals default to 0,0,1 and UVs to 0 where the surface gives none, so positions, normals
    // and UVs keep one entry per vertex; triangles are shifted by base past earlier vertices.
    const uint32_t base = uint32_t(s.vertexCount());
    for (size_t i = 0; i < surface.positions.size(); ++i) {
        appendPoint(s.positions.values, surface.positions[i]);
        appendPoint(s.vertex.normals.values, i < surface.normals.size() ? surface.normals[i] : Vector3D{0, 0, 1});
        for (size_t k = 0; k < 2; ++k)
            s.vertex.uvs.values.push_back(2 * i + k < surface.uvs.size() ? float(surface.uvs[2 * i + k]) : 0.0f);
    }
    for (uint32_t i : surface.triangles)
        s.indices.push_back(base + i);
}

std::vector<std::array<double, 4>> homogeneous(const std::vector<float>& xyzw)
{
    // Four floats per point; a trailing partial point is dropped.
    std::vector<std::array<double, 4>> points(xyzw.size() / 4);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {xyzw[4 * i], xyzw[4 * i + 1], xyzw[4 * i + 2], xyzw[4 * i + 3]};
    return points;
}

// One shape as a list (a braced list would copy it).
std::vector<Shape> only(Shape&& s)
{
    std::vector<Shape> list;
    list.push_back(std::move(s));
    return list;
}

Attributes setOf(const Node* capSet)
{
    // A cap attribute set holds one AttributeSet.
    Attributes a;
    if (capSet)
        for (const Node* child : capSet->children)
            a.addSet(child);
    return a;
}

}  // namespace

ShapeBuilder::ShapeBuilder(const DrawState& state, Node& geometry, const std::vector<Node*>& children,
                           bool mayTakeData)
    : state_(state), geometry_(geometry), take_(mayTakeData), attributes_(state.attributes)
{
    Attributes own;
    // Children are resolved through references, unresolved ones dropped, and parts_ keeps the
    // targets for later lookups by type.
    for (Node* child : children) {
        Node* c = resolved(child);
        if (!c)
            continue;
        parts_.push_back(c);
        if (c->type == code::AttributeSet)
            own.addSet(c);
        else
            own.add(*c);  // attributes and shaders attached without a set
    }
    attributes_.overlay(own);
    // The highlight set is laid over last, only when the merged attributes have highlight set and
    // a HighlightStyle gave a set.
    if (attributes_.highlight && state.highlight) {
        Attributes h;
        h.addSet(state.highlight);
        attributes_.overlay(h);
    }
}

Shape ShapeBuilder::blank(Primitive primitive) const
{
    Shape s;
    s.primitive = primitive;
    s.attributes = attributes_;
    return s;
}

std::vector<Attributes> ShapeBuilder::listed(uint32_t listType, size_t slots) const
{
    // Only the first part of the type counts; with none, the empty list leaves the values empty in
    // setFrom.
    for (const Node* p : parts_)
        if (p->type == listType)
            return slotAttributes(p, slots);
    return {};
}

void ShapeBuilder::setListedValues(Shape& s, size_t faces) const
{
    s.vertex.setFrom(listed(code::VertexAttributeSetList, s.vertexCount()));
    s.face.setFrom(listed(code::FaceAttributeSetList, faces));
}

tess::Subdivision ShapeBuilder::subdivision(double around, double along) const
{
    // Without a positive edge length (zero, negative or NaN) the fixed counts apply. Otherwise
    // each length is cut into edges of that size: length 10 with edge 0.5 gives 20, length 1000
    // gives 2000 clamped to 256, and a non-finite result gives 3.
    if (!(state_.worldEdge > 0))
        return state_.subdivision;
    const auto count = [&](double length) {
        const double n = std::ceil(length / state_.worldEdge);
        return std::isfinite(n) ? int(std::clamp(n, 3.0, 256.0)) : 3;
    };
    return {count(around), count(along)};
}

Shape ShapeBuilder::pointsShape(Primitive primitive) const
{
    Shape s = blank(primitive);
    s.positions.values = geometry_.as<PointList>()->xyz;
    const uint32_t n = uint32_t(s.vertexCount());
    // Points index every vertex; Lines join consecutive vertices, so 4 give 3 segments, each a
    // face for the GeometryAttributeSetList; Triangles index only when exactly 3 vertices are
    // given.
    if (primitive == Primitive::Points) {
        for (uint32_t i = 0; i < n; ++i)
            s.indices.push_back(i);
    } else if (primitive == Primitive::Lines) {
        for (uint32_t i = 0; i + 1 < n; ++i) {
            s.indices.push_back(i);
            s.indices.push_back(i + 1);
        }
        s.face.setFrom(listed(code::GeometryAttributeSetList, n > 0 ? n - 1 : 0));
    } else if (n == 3) {
        s.indices = {0, 1, 2};
    }
    s.vertex.setFrom(listed(code::VertexAttributeSetList, n));
    return s;
}

std::vector<Shape> ShapeBuilder::polygon() const
{
    // pointsShape supplies positions and vertex values; its point indices are replaced by
    // triangles of the one contour 0..n-1.
    Shape s = pointsShape(Primitive::Points);
    std::vector<uint32_t> contour(s.vertexCount());
    for (uint32_t i = 0; i < contour.size(); ++i)
        contour[i] = i;
    s.primitive = Primitive::Triangles;
    s.indices.clear();
    triangulateContours(s.positions, {contour}, s.indices);
    appendLoop(s.outline, contour);
    return only(std::move(s));
}

std::vector<Shape> ShapeBuilder::generalPolygon() const
{
    const auto& g = *geometry_.as<GeneralPolygonData>();
    Shape s = blank(Primitive::Triangles);
    s.positions.values = g.xyz;
    std::vector<std::vector<uint32_t>> contours;
    uint32_t next = 0;
    // Contours take consecutive runs of vertices: sizes {4, 3} give 0..3 and 4..6.
    for (uint32_t n : g.contourSizes) {
        auto& c = contours.emplace_back(n);
        for (uint32_t& v : c)
            v = next++;
        appendLoop(s.outline, c);
    }
    triangulateContours(s.positions, contours, s.indices);
    s.vertex.setFrom(listed(code::VertexAttributeSetList, s.vertexCount()));
    return only(std::move(s));
}

std::vector<Shape> ShapeBuilder::triGrid() const
{
    const auto& g = *geometry_.as<TriGridData>();
    Shape s = blank(Primitive::Triangles);
    s.positions.values = g.xyz;
    const uint32_t rows = g.rows, cols = g.columns;
    for (uint32_t r = 0; r + 1 < rows; ++r)
        for (uint32_t c = 0; c + 1 < cols; ++c) {
            // Row-major: b is the next column, d the next row, e the diagonal corner. Cells with
            // even r + c split along a-e, odd ones along b-d; with 3 columns the first cell gives
            // 0,1,4 and 0,4,3, the next 1,2,4 and 2,5,4.
            const uint32_t a = r * cols + c, b = a + 1, d = a + cols, e = d + 1;
            // The diagonal alternates from cell to cell.
            const uint32_t cell[6] = {a, b, e, a, e, d};
            const uint32_t other[6] = {a, b, d, b, e, d};
            const uint32_t* t = (r + c) % 2 == 0 ? cell : other;
            s.indices.insert(s.indices.end(), t, t + 6);
        }
    // The outline is the grid lines only, without the diagonals.
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c) {
            const uint32_t a = r * cols + c;
            if (c + 1 < cols)
                s.outline.insert(s.outline.end(), {a, a + 1});
            if (r + 1 < rows)
                s.outline.insert(s.outline.end(), {a, a + cols});
        }
    // Each triangle counts as a face here, two per cell.
    setListedValues(s, s.indices.size() / 3);
    return only(std::move(s));
}

std::vector<Shape> ShapeBuilder::mesh() const
{
    const auto& m = *geometry_.as<MeshData>();
    Shape s = blank(Primitive::Triangles);
    s.positions.values = m.xyz;
    const size_t nv = s.vertexCount();
    std::vector<Attributes> vertexSets = listed(code::VertexAttributeSetList, nv);
    std::vector<uint32_t> indices = m.indices;

    // The contours of each face: they follow one another, face by face.
    std::vector<size_t> firstContour(size_t(m.numFaces) + 1, m.contours.size());
    for (size_t i = m.contours.size(); i-- > 0;)
        firstContour[m.contours[i].face] = i;
    for (size_t f = m.numFaces; f-- > 0;)
        firstContour[f] = std::min(firstContour[f], firstContour[f + 1]);

    // A corner gives a vertex its own attributes in some faces: it becomes a
    // vertex of its own there.
    for (const Node* p : parts_) {
        const auto* corners = p->type == code::MeshCorners ? p->as<MeshCornersData>() : nullptr;
        if (!corners)
            continue;
        std::vector<const Node*> sets;
        for (const Node* child : p->children)
            if (const Node* set = resolved(child); set && set->type == code::AttributeSet)
                sets.push_back(set);
        // Each corner pairs with the AttributeSet child at its position; corners beyond the sets,
        // or naming no existing vertex, are ignored.
        for (size_t k = 0; k < corners->corners.size() && k < sets.size(); ++k) {
            const auto& corner = corners->corners[k];
            if (corner.vertex >= nv)
                continue;
            // The copy goes at the end with the original position, and its attributes are the
            // vertex's own overlaid with the corner's set; vertexSets is first grown to nv so the
            // copies line up with their indices.
            const uint32_t copy = uint32_t(s.vertexCount());
            appendPoint(s.positions.values, pointAt(m.xyz, corner.vertex));
            if (vertexSets.empty())
                vertexSets.resize(nv);
            Attributes a = vertexSets[corner.vertex];
            Attributes own;
            own.addSet(sets[k]);
            a.overlay(own);
            vertexSets.push_back(a);
            // In each listed face the vertex becomes the copy; once replaced it no longer matches,
            // so a later corner for the same vertex and face changes nothing there.
            for (uint32_t i = 0; i < corner.faceCount; ++i) {
                const uint32_t f = corners->faces[corner.firstFace + i];
                if (f >= m.numFaces)
                    continue;
                for (size_t c = firstContour[f]; c < firstContour[f + 1]; ++c)
                    for (uint32_t j = 0; j < m.contours[c].count; ++j)
                        if (uint32_t& v = indices[m.contours[c].first + j]; v == corner.vertex)
                            v = copy;
            }
        }
    }
    // One set per vertex, originals and copies alike.
    if (!vertexSets.empty())
        vertexSets.resize(s.vertexCount());

    const uint32_t total = uint32_t(s.vertexCount());
    for (uint32_t f = 0; f < m.numFaces; ++f) {
        std::vector<std::vector<uint32_t>> contours;
        for (size_t c = firstContour[f]; c < firstContour[f + 1]; ++c) {
            const auto& contour = m.contours[c];
            std::vector<uint32_t> loop(indices.begin() + contour.first,
                                       indices.begin() + contour.first + contour.count);
            if (std::any_of(loop.begin(), loop.end(), [&](uint32_t v) { return v >= total; }))
                loop.clear();  // a contour with a vertex that does not exist is dropped
            appendLoop(s.outline, loop);
            // Dropped contours stay in the list, so the outer contour keeps its first place.
            contours.push_back(std::move(loop));
        }
        if (contours.empty() || contours.front().size() < 3)
            continue;  // no outer contour to fill
        const size_t made = triangulateContours(s.positions, contours, s.indices);
        // Each triangle made records face f.
        s.faceOf.insert(s.faceOf.end(), made, f);
    }
    s.vertex.setFrom(vertexSets);
    s.face.setFrom(listed(code::FaceAttributeSetList, m.numFaces));
    // Without face values, the face each triangle came from is not needed.
    if (!s.face.anyGiven())
        s.faceOf.clear();
    return only(std::move(s));
}

std::vector<Shape> ShapeBuilder::triMesh() const
{
    // take_ holds the constructor's mayTakeData.
    auto& m = std::get<TriMeshData>(*geometry_.data);
    Shape s = blank(Primitive::Triangles);
    s.positions = take(m.points, geometry_);
    s.indices = take(m.triangles, geometry_);
    bool shadingUV = false;
    for (Node* p : parts_) {
        auto* a = p->type == code::AttributeArray && p->data ? std::get_if<AttributeArrayData>(p->data.get()) : nullptr;
        // Only arrays holding AttributeArrayData count, and edge arrays are skipped; point arrays
        // go to vertex values, the rest to face values.
        if (!a || a->position == AttributeArrayData::Edges)
            continue;
        ElementValues& ev = a->position == AttributeArrayData::Points ? s.vertex : s.face;
        const std::vector<uint8_t>& used = a->used;
        switch (a->attributeType) {
        case 1:  // surface UV, unless shading UV is given too
        case 2:
            // Shading UV wins in either order: a surface UV after a shading UV is ignored, and a
            // shading UV replaces one before it. The flag is shared by vertex and face arrays.
            if (a->attributeType == 1 && shadingUV)
                break;
            shadingUV = shadingUV || a->attributeType == 2;
            ev.uvs = take(a->values, *p);
            ev.hasUV = used;
            break;
        // Types 3, 5 and 8 fill normals, colours and opacities, with used marking the elements
        // that have one.
        case 3: ev.normals = take(a->values, *p); ev.hasNormal = used; break;
        case 5: ev.colors = take(a->values, *p); ev.hasColor = used; break;
        case 8: ev.opacities = take(a->values, *p); ev.hasOpacity = used; break;
        case 11: {
            // One shader object per element that uses it, in element order.
            ev.shaders.assign(a->elementCount, nullptr);
            size_t next = 0;
            // Shader children are consumed in order, one per used element, until they run out; any
            // that is not a TextureShader becomes null.
            for (size_t i = 0; i < a->elementCount && next < p->children.size(); ++i)
                if (used.empty() || used[i]) {
                    const Node* shader = resolved(p->children[next++]);
                    ev.shaders[i] = shader && shader->type == code::TextureShader ? shader : nullptr;
                }
            break;
        }
        default: break;
        }
    }
    // Face UVs are dropped; only vertex UVs stay.
    s.face.uvs = {};
    return only(std::move(s));
}

std::vector<Shape> ShapeBuilder::polyhedron() const
{
    const auto& p = *geometry_.as<PolyhedronData>();
    Shape s = blank(Primitive::Triangles);
    s.positions.values = p.xyz;
    // Each triangle is a face for the FaceAttributeSetList.
    s.indices.assign(p.triangles.begin(), p.triangles.end());
    setListedValues(s, s.indices.size() / 3);
    return only(std::move(s));
}

std::vector<Shape> ShapeBuilder::box() const
{
    const auto& b = *geometry_.as<ShapeParams>();
    Shape s = blank(Primitive::Triangles);
    s.generated = true;
    for (const tess::ShapePart& part :
         tess::boxFaces(vec(b.orientation), vec(b.majorRadius), vec(b.minorRadius), vec(b.origin))) {
        const uint32_t base = uint32_t(s.vertexCount());
        const size_t before = s.indices.size();
        appendSurface(s, part.surface);
        // Each triangle records its box face, kept within 0..5 so it indexes one of the six face
        // attribute sets.
        s.faceOf.insert(s.faceOf.end(), (s.indices.size() - before) / 3, uint32_t(std::clamp(part.faceIndex, 0, 5)));
        appendBoundary(s.outline, part.surface.triangles, base);
    }
    s.face.setFrom(listed(code::FaceAttributeSetList, 6));
    if (!s.face.anyGiven())
        s.faceOf.clear();
    return only(std::move(s));
}

tess::AnalyticShape ShapeBuilder::analyticShape() const
{
    const auto& p = *geometry_.as<ShapeParams>();
    tess::AnalyticShape a;
    // Types other than the four listed become Ellipsoid; callers pass only the five quadric types.
    switch (geometry_.type) {
    case code::Disk: a.kind = tess::AnalyticShape::Kind::Disk; break;
    case code::Cylinder: a.kind = tess::AnalyticShape::Kind::Cylinder; break;
    case code::Cone: a.kind = tess::AnalyticShape::Kind::Cone; break;
    case code::Torus: a.kind = tess::AnalyticShape::Kind::Torus; break;
    default: a.kind = tess::AnalyticShape::Kind::Ellipsoid; break;
    }
    a.orientation = vec(p.orientation);
    a.majorRadius = vec(p.majorRadius);
    a.minorRadius = vec(p.minorRadius);
    a.origin = vec(p.origin);
    a.ratio = p.ratio;
    a.uMin = p.uMin, a.uMax = p.uMax, a.vMin = p.vMin, a.vMax = p.vMax;
    return a;
}

tess::Subdivision ShapeBuilder::analyticSubdivision(const tess::AnalyticShape& a) const
{
    // Around is the circumference at the larger radius and along half a turn over the axis length:
    // radius 1 and axis 2 with edge 0.5 give 13 and 13.
    const double radius = std::max(a.majorRadius.length(), a.minorRadius.length());
    return subdivision(2 * std::numbers::pi * radius, std::numbers::pi * a.orientation.length());
}

std::vector<Shape> ShapeBuilder::analytic() const
{
    tess::AnalyticShape a = analyticShape();
    Attributes caps[4];  // the face (side), top, bottom and interior cap attribute sets
    for (const Node* part : parts_) {
        // A Caps part sets which caps tess builds; for cap attribute sets, a later part of one
        // kind replaces an earlier one.
        if (const auto* flags = part->type == code::Caps ? part->as<Setting>() : nullptr)
            a.caps = flags->value;
        const int which = part->type == code::FaceCapAttributeSet     ? 0
                          : part->type == code::TopCapAttributeSet    ? 1
                          : part->type == code::BottomCapAttributeSet ? 2
                          : part->type == code::InteriorCapAttributeSet ? 3
                                                                        : -1;
        if (which >= 0)
            caps[which] = setOf(part);
    }
    std::vector<Shape> shapes;
    for (const tess::ShapePart& part : tess::tessellate(a, analyticSubdivision(a))) {
        Shape s = blank(Primitive::Triangles);
        s.generated = true;
        // Each tessellated part is its own shape with its cap set laid over the shape's
        // attributes; parts other than face, top and bottom take the interior set.
        s.attributes.overlay(caps[part.part == tess::Part::Face  ? 0
                                  : part.part == tess::Part::Top ? 1
                                  : part.part == tess::Part::Bottom ? 2
                                                                    : 3]);
        appendSurface(s, part.surface);
        shapes.push_back(std::move(s));
    }
    return shapes;
}

std::vector<Shape> ShapeBuilder::curve(const std::vector<Vector3D>& points) const
{
    Shape s = blank(Primitive::Lines);
    for (const Vector3D& p : points)
        appendPoint(s.positions.values, p);
    // Consecutive points are joined; fewer than two give no lines.
    for (uint32_t i = 0; i + 1 < points.size(); ++i)
        s.indices.insert(s.indices.end(), {i, i + 1});
    return only(std::move(s));
}

std::vector<Shape> ShapeBuilder::nurbPatch() const
{
    const auto& p = *geometry_.as<NurbPatchData>();
    const std::vector<double> uKnots(p.uKnots.begin(), p.uKnots.end());
    const std::vector<double> vKnots(p.vKnots.begin(), p.vKnots.end());
    Shape s = blank(Primitive::Triangles);
    s.generated = true;
    // Knots are widened to double; the subdivision is the style's fixed counts, without the world
    // edge length.
    appendSurface(s, tess::nurbPatch(p.uOrder, p.vOrder, p.rows, p.columns, homogeneous(p.points), uKnots, vKnots, {},
                                     state_.subdivision));
    return only(std::move(s));
}

size_t ShapeBuilder::tessellatedSize() const
{
    if (!geometry_.data)
        return 0;
    // A grid of u x v segments with its triangles, and up to five flat caps
    // around it.
    const auto grid = [](int64_t u, int64_t v) {
        // Both counts are clamped to 3..256, then (u + 1)(v + 1) grid points, 6 per cell, and 4
        // (max + 4) for each of five caps: 16 by 16 gives 289 + 1536 + 400 = 2225.
        u = std::clamp<int64_t>(u, 3, 256), v = std::clamp<int64_t>(v, 3, 256);
        return size_t((u + 1) * (v + 1) + 6 * u * v + 5 * 4 * (std::max(u, v) + 4));
    };
    switch (geometry_.type) {
    case code::Disk: case code::Ellipsoid: case code::Cylinder: case code::Cone: case code::Torus: {
        const tess::Subdivision sub = analyticSubdivision(analyticShape());
        return grid(sub.u, sub.v);
    }
    case code::NurbPatch: {
        // At least two segments per knot span.
        const auto& p = *geometry_.as<NurbPatchData>();
        // A patch of 10 columns and order 4 has 7 spans, so at least 14 segments along u.
        return grid(std::max<int64_t>(state_.subdivision.u, 2 * (int64_t(p.columns) - p.uOrder + 1)),
                    std::max<int64_t>(state_.subdivision.v, 2 * (int64_t(p.rows) - p.vOrder + 1)));
    }
    default: return 0;  // no more than the file holds, or a few hundred vertices
    }
}

std::vector<Shape> ShapeBuilder::build()
{
    // A node without data gives no shapes.
    if (!geometry_.data)
        return {};
    switch (geometry_.type) {
    case code::Point: case code::Marker: case code::PixmapMarker: return only(pointsShape(Primitive::Points));
    case code::Line: case code::PolyLine: return only(pointsShape(Primitive::Lines));
    case code::Triangle: return only(pointsShape(Primitive::Triangles));
    case code::Polygon: return polygon();
    case code::GeneralPolygon: return generalPolygon();
    case code::TriGrid: return triGrid();
    case code::Mesh: return mesh();
    case code::TriMesh: return triMesh();
    case code::Polyhedron: return polyhedron();
    case code::Box: return box();
    case code::Disk: case code::Ellipsoid: case code::Cylinder: case code::Cone: case code::Torus: return analytic();
    case code::Ellipse: {
        const auto& p = *geometry_.as<ShapeParams>();
        // A 64-segment arc from uMin to uMax.
        return curve(tess::ellipseArc(vec(p.majorRadius), vec(p.minorRadius), vec(p.origin), p.uMin, p.uMax,
                                      kCurveSegments));
    }
    case code::NurbCurve: {
        const auto& c = *geometry_.as<NurbCurveData>();
        return curve(tess::nurbCurve(c.order, homogeneous(c.points), std::vector<double>(c.knots.begin(), c.knots.end()),
                                     kCurveSegments));
    }
    case code::NurbPatch: return nurbPatch();
    default: return {};
    }
}

}  // namespace tmf
