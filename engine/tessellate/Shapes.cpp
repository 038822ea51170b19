/*
 * Turns analytic shapes (disk, ellipsoid, cylinder, cone, torus), each given by an origin, two
 * radius vectors and an axis, into triangle surfaces with positions, unit normals and uvs; it also
 * builds box faces and samples ellipse arcs. tessellate builds a Frame from the shape, checks it,
 * and dispatches to a per-kind builder. Each builder samples parameter ranges on a grid through
 * gridSurface and may add flat caps and cut faces through flatSurface and triangulate. Parameters
 * are measured in turns: u wraps through 1, and v is clamped to [0, 1] except on the torus.
 * addTriangle winds every triangle to agree with its vertex normals, so the builders only need
 * correct outward normals.
 */
#include "Shapes.h"

#include "Polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace tess {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The per-unit segment count is held in 3..256, so a whole turn gets at least 3 and at most 256
// segments.
int clampSegments(int n) { return std::clamp(n, 3, 256); }

Vector3D unit(const Vector3D& v)
{
    const double len = v.length();
    // A zero or NaN length gives the zero vector rather than a division by zero.
    return len > 0.0 ? v * (1.0 / len) : Vector3D{};
}

// A stretch of a parameter cut into segments.
struct Range {
    double start = 0.0;
    double span = 1.0;
    int segments = 1;

    // at(0) is start and at(segments) is start + span, which may pass 1 on a wrapping range: start
    // 0.75, span 0.5, 4 segments gives at(2) = 1.0. cos and sin wrap such values, but the uvs keep
    // them.
    double at(int i) const { return start + span * i / segments; }
    bool full() const { return span >= 1.0; }
};

int segmentsFor(double span, int perUnit)
{
    // The small subtraction stops rounding noise from adding a segment: a product of 8.0000000001
    // gives 8, not 9. At least one segment is always returned.
    return std::max(1, int(std::ceil(clampSegments(perUnit) * span - 1e-9)));
}

// A periodic parameter: the range wraps through 1 when lo > hi.
std::optional<Range> periodicRange(double lo, double hi, int perUnit)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi)
        return std::nullopt;
    // Example: lo 0.75, hi 0.25 wraps to 0.25 + 1 - 0.75 = 0.5. Spans over a turn are capped at 1.
    // With lo = 3, hi = 0 the result is -2, which the next test rejects.
    const double span = std::min(1.0, hi > lo ? hi - lo : hi + 1.0 - lo);
    if (!(span > 0.0))
        return std::nullopt;
    return Range{lo, span, segmentsFor(span, perUnit)};
}

// A parameter confined to [0, 1].
std::optional<Range> boundedRange(double lo, double hi, int perUnit)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return std::nullopt;
    // Bounds are clamped first, so -0.5..2 becomes the whole 0..1. A range that is empty or
    // reversed after clamping gives nothing.
    lo = std::clamp(lo, 0.0, 1.0);
    hi = std::clamp(hi, 0.0, 1.0);
    if (!(hi > lo))
        return std::nullopt;
    return Range{lo, hi - lo, segmentsFor(hi - lo, perUnit)};
}

// Appends the triangle (a, b, c) wound counter-clockwise around its vertices'
// normals; a triangle without area is left out.
void addTriangle(Surface& s, uint32_t a, uint32_t b, uint32_t c, double minArea)
{
    const auto& p = s.positions;
    // The cross product's length is twice the triangle's area, which is the quantity minArea
    // measures; a NaN length also fails the test.
    const Vector3D n = (p[b] - p[a]).cross(p[c] - p[a]);
    if (!(n.length() > minArea))
        return;
    // Callers may list the corners in either order; a face normal opposing the summed vertex
    // normals flips the winding.
    if (n.dot(s.normals[a] + s.normals[b] + s.normals[c]) < 0.0)
        std::swap(b, c);
    s.triangles.insert(s.triangles.end(), {a, b, c});
}

void addVertex(Surface& s, const Vector3D& p, const Vector3D& n, double u, double v)
{
    s.positions.push_back(p);
    s.normals.push_back(n);
    s.uvs.insert(s.uvs.end(), {u, v});
}

// A parametric surface sampled on a grid; eval(u, v) gives the position and
// the outward normal.
template <class Eval>
Surface gridSurface(const Range& u, const Range& v, double minArea, Eval eval)
{
    Surface s;
    // The grid is row-major, with vertex (i, j) at j * cols + i. On a full turn the first and last
    // columns coincide in space but keep separate uvs, which forms the seam.
    const int cols = u.segments + 1, rows = v.segments + 1;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const auto [p, n] = eval(u.at(i), v.at(j));
            addVertex(s, p, unit(n), u.at(i), v.at(j));
        }
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            // Example: cols = 5, j = 1, i = 2 gives a = 7, b = 8, c = 13, d = 12, and the quad is
            // split along the diagonal a-c.
            const uint32_t a = uint32_t(j * cols + i), b = a + 1, c = a + 1 + uint32_t(cols), d = a + uint32_t(cols);
            addTriangle(s, a, b, c, minArea);
            addTriangle(s, a, c, d, minArea);
        }
    return s;
}

// A flat polygon facing `normal`, with uvs from its extent along e1 and e2.
Surface flatSurface(const std::vector<Vector3D>& outline, const Vector3D& normal, const Vector3D& e1,
                    const Vector3D& e2, double minArea)
{
    Surface s;
    const Vector3D n = unit(normal);
    // The outline's extent along e1 and e2 is mapped to [0, 1]; an axis with no extent gets uv 0.
    double lo1 = INFINITY, hi1 = -INFINITY, lo2 = INFINITY, hi2 = -INFINITY;
    for (const Vector3D& p : outline) {
        lo1 = std::min(lo1, p.dot(e1)), hi1 = std::max(hi1, p.dot(e1));
        lo2 = std::min(lo2, p.dot(e2)), hi2 = std::max(hi2, p.dot(e2));
    }
    for (const Vector3D& p : outline)
        addVertex(s, p, n, hi1 > lo1 ? (p.dot(e1) - lo1) / (hi1 - lo1) : 0.0,
                  hi2 > lo2 ? (p.dot(e2) - lo2) / (hi2 - lo2) : 0.0);
    // A single contour is numbered in outline order, so the indices match the vertices just added.
    // The winding is settled by addTriangle against n.
    const std::vector<uint32_t> tri = triangulate({outline});
    for (size_t t = 0; t + 2 < tri.size(); t += 3)
        addTriangle(s, tri[t], tri[t + 1], tri[t + 2], minArea);
    return s;
}

// Appends `from` to `to`, renumbering its triangles.
void append(Surface& to, const Surface& from)
{
    // Index i in `from` becomes base + i in `to`.
    const uint32_t base = uint32_t(to.positions.size());
    to.positions.insert(to.positions.end(), from.positions.begin(), from.positions.end());
    to.normals.insert(to.normals.end(), from.normals.begin(), from.normals.end());
    to.uvs.insert(to.uvs.end(), from.uvs.begin(), from.uvs.end());
    for (uint32_t i : from.triangles)
        to.triangles.push_back(base + i);
}

bool allFinite(const std::vector<ShapePart>& parts)
{
    // Relies on normals being as long as positions, as addVertex keeps them.
    for (const ShapePart& part : parts)
        for (size_t i = 0; i < part.surface.positions.size(); ++i)
            if (!part.surface.positions[i].isFinite() || !part.surface.normals[i].isFinite())
                return false;
    return true;
}

// The frame of a shape: the ellipse A(u) = cos(2πu)·a + sin(2πu)·b in the
// plane of the radii and the axis c. Outward normals of the quadrics come
// from the inverse transpose of (a, b, c), which is right whatever the
// handedness of the three vectors.
class Frame {
public:
    Frame(const AnalyticShape& s) : a_(s.majorRadius), b_(s.minorRadius), c_(s.orientation), o_(s.origin)
    {
        // The scalar triple product is zero when the three vectors are coplanar. It is also the
        // determinant used by gradient.
        det_ = a_.cross(b_).dot(c_);
        // Sets the size against which minArea judges triangles, so the threshold scales with the
        // shape.
        scale_ = a_.length() + b_.length() + c_.length();
    }

    bool valid(bool needsAxis) const
    {
        if (!a_.isFinite() || !b_.isFinite() || !c_.isFinite() || !o_.isFinite() || !std::isfinite(det_))
            return false;
        // A disk needs only two independent radii; the other kinds also need the axis out of their
        // plane. Both thresholds are relative to the lengths, so uniform scaling does not change
        // the result.
        if (!needsAxis)
            return a_.cross(b_).length() > 1e-12 * a_.length() * b_.length();
        return std::abs(det_) > 1e-12 * a_.length() * b_.length() * c_.length();
    }

    // Twice the smallest triangle area worth drawing.
    double minArea() const { return 1e-12 * scale_ * scale_; }

    Vector3D ellipse(double u) const { return a_ * std::cos(kTwoPi * u) + b_ * std::sin(kTwoPi * u); }
    // The derivative of ellipse(u) divided by 2π.
    Vector3D tangent(double u) const { return b_ * std::cos(kTwoPi * u) - a_ * std::sin(kTwoPi * u); }

    // The outward normal where the implicit surface has gradient (x, y, z)
    // in the shape's own coordinates.
    Vector3D gradient(double x, double y, double z) const
    {
        // With the radii and axis as matrix columns, the inverse's rows are b×c, c×a, a×b over
        // det, so this is the inverse transpose applied to the gradient. Dividing by a negative
        // det flips the result with the handedness, keeping it outward.
        return (b_.cross(c_) * x + c_.cross(a_) * y + a_.cross(b_) * z) * (1.0 / det_);
    }
    Vector3D gradient(double u, double z) const
    {
        // For the sweep, x² + y² = (1 - taper·z)² has gradient proportional to (cos, sin, taper)
        // on its surface: (cos, sin, 0) for the cylinder and (cos, sin, 1) for the cone.
        return gradient(std::cos(kTwoPi * u), std::sin(kTwoPi * u), z);
    }

    const Vector3D& axis() const { return c_; }
    const Vector3D& origin() const { return o_; }
    // The normal of the radii's plane on the side of the axis (sign +1) or
    // away from it (-1).
    Vector3D planeNormal(double sign) const
    {
        const Vector3D n = unit(a_.cross(b_));
        // Sign +1 keeps the normal that points with the axis; -1 keeps the one pointing against
        // it.
        return n.dot(c_) * sign >= 0.0 ? n : n * -1.0;
    }
    const Vector3D& major() const { return a_; }
    const Vector3D& minor() const { return b_; }

private:
    Vector3D a_, b_, c_, o_;
    double det_ = 0.0;
    double scale_ = 0.0;
};

// The elliptic sector (or whole ellipse) centred at `centre` with the radii
// scaled by `scale`.
std::vector<Vector3D> sectorOutline(const Frame& f, const Range& u, const Vector3D& centre, double scale)
{
    std::vector<Vector3D> outline;
    // A partial sector starts at the centre to form a pie slice. A full ellipse has no centre and
    // drops the last sample, which repeats the first: with 4 segments it has points at 0, 0.25,
    // 0.5 and 0.75.
    if (!u.full())
        outline.push_back(centre);
    const int last = u.full() ? u.segments - 1 : u.segments;
    for (int i = 0; i <= last; ++i)
        outline.push_back(centre + f.ellipse(u.at(i)) * scale);
    return outline;
}

ShapePart sectorCap(Part part, const Frame& f, const Range& u, const Vector3D& centre, double scale, double side)
{
    return {part, -1,
            flatSurface(sectorOutline(f, u, centre, scale), f.planeNormal(side), unit(f.major()), unit(f.minor()),
                        f.minArea())};
}

// The two flat faces closing a partial sweep around the axis: `meridian(u)`
// is the outline of the cut at u.
template <class Meridian>
Surface cutFaces(const Frame& f, const Range& u, Meridian meridian)
{
    Surface s;
    for (int end = 0; end < 2; ++end) {
        const double at = end ? u.start + u.span : u.start;
        const Vector3D radial = f.ellipse(at);
        // axis × radial is perpendicular to the cut plane. The test turns it backwards along the
        // sweep at the start and forwards at the end, so both faces point out of the swept solid.
        Vector3D n = f.axis().cross(radial);
        if ((n.dot(f.tangent(at)) > 0.0) != (end == 1))
            n = n * -1.0;
        append(s, flatSurface(meridian(at), n, unit(radial), unit(f.axis()), f.minArea()));
    }
    return s;
}

std::vector<ShapePart> disk(const AnalyticShape& shape, const Frame& f, const Subdivision& sub)
{
    const auto u = periodicRange(shape.uMin, shape.uMax, sub.u);
    const auto v = boundedRange(shape.vMin, shape.vMax, sub.v);
    if (!u || !v)
        return {};
    const Vector3D n = f.major().cross(f.minor());
    // v runs from the rim (0) to the centre (1).
    auto eval = [&](double pu, double pv) { return std::pair{f.origin() + f.ellipse(pu) * (1.0 - pv), n}; };
    return {{Part::Face, -1, gridSurface(*u, *v, f.minArea(), eval)}};
}

std::vector<ShapePart> ellipsoid(const AnalyticShape& shape, const Frame& f, const Subdivision& sub)
{
    const auto u = periodicRange(shape.uMin, shape.uMax, sub.u);
    const auto v = boundedRange(shape.vMin, shape.vMax, sub.v);
    if (!u || !v)
        return {};
    auto point = [&](double pu, double pv) {
        // v = 0 is the pole at origin - axis, v = 0.5 the equator (origin + ellipse(u)), and v = 1
        // the pole at origin + axis.
        return f.origin() - f.axis() * std::cos(std::numbers::pi * pv) + f.ellipse(pu) * std::sin(std::numbers::pi * pv);
    };
    auto eval = [&](double pu, double pv) {
        const double s = std::sin(std::numbers::pi * pv);
        // The gradient of x² + y² + z² = 1 at the point's own coordinates.
        return std::pair{point(pu, pv), f.gradient(s * std::cos(kTwoPi * pu), s * std::sin(kTwoPi * pu),
                                                   -std::cos(std::numbers::pi * pv))};
    };
    std::vector<ShapePart> parts{{Part::Face, -1, gridSurface(*u, *v, f.minArea(), eval)}};
    if (!(shape.caps & CapInterior))
        return parts;
    Surface interior;
    const double vEnd = v->start + v->span;
    if (!u->full())
        interior = cutFaces(f, *u, [&](double at) {
            std::vector<Vector3D> outline{f.origin() - f.axis() * std::cos(std::numbers::pi * v->start)};
            for (int j = 0; j <= v->segments; ++j)
                outline.push_back(point(at, v->at(j)));
            outline.push_back(f.origin() - f.axis() * std::cos(std::numbers::pi * vEnd));
            return outline;
        });
    // A v cut strictly between the poles leaves a disc of radius sin(πv) at height -cos(πv), which
    // is closed here; at a pole the cut is only a point.
    for (const auto& [at, side] : {std::pair{v->start, -1.0}, std::pair{vEnd, 1.0}})
        if (at > 0.0 && at < 1.0)
            append(interior, sectorCap(Part::Interior, f, *u, f.origin() - f.axis() * std::cos(std::numbers::pi * at),
                                       std::sin(std::numbers::pi * at), side)
                                 .surface);
    // A whole ellipsoid yields no interior triangles, so no Interior part is added.
    if (!interior.triangles.empty())
        parts.push_back({Part::Interior, -1, std::move(interior)});
    return parts;
}

// Cylinder (taper 0) and cone (taper 1): the radii shrink by taper·v.
std::vector<ShapePart> sweep(const AnalyticShape& shape, const Frame& f, const Subdivision& sub, double taper)
{
    const auto u = periodicRange(shape.uMin, shape.uMax, sub.u);
    const auto v = boundedRange(shape.vMin, shape.vMax, sub.v);
    if (!u || !v)
        return {};
    // Taper 1 shrinks the radius to zero at v = 1, the cone's apex.
    auto radius = [&](double pv) { return 1.0 - taper * pv; };
    auto eval = [&](double pu, double pv) {
        return std::pair{f.origin() + f.axis() * pv + f.ellipse(pu) * radius(pv), f.gradient(pu, taper)};
    };
    std::vector<ShapePart> parts{{Part::Face, -1, gridSurface(*u, *v, f.minArea(), eval)}};
    const double vEnd = v->start + v->span;
    if ((shape.caps & CapTop) && taper == 0.0)
        parts.push_back(sectorCap(Part::Top, f, *u, f.origin() + f.axis() * vEnd, radius(vEnd), 1.0));
    // Skipped when the radius at the first v is zero.
    if ((shape.caps & CapBottom) && radius(v->start) > 0.0)
        parts.push_back(sectorCap(Part::Bottom, f, *u, f.origin() + f.axis() * v->start, radius(v->start), -1.0));
    if ((shape.caps & CapInterior) && !u->full())
        parts.push_back({Part::Interior, -1, cutFaces(f, *u, [&](double at) {
                             // A trapezoid in the cut plane (rim at both ends of v, then the axis
                             // at both ends), which becomes a triangle when it reaches the cone's
                             // apex.
                             std::vector<Vector3D> outline;
                             for (double pv : {v->start, vEnd})
                                 outline.push_back(f.origin() + f.axis() * pv + f.ellipse(at) * radius(pv));
                             for (double pv : {vEnd, v->start})
                                 outline.push_back(f.origin() + f.axis() * pv);
                             return outline;
                         })});
    return parts;
}

std::vector<ShapePart> torus(const AnalyticShape& shape, const Frame& f, const Subdivision& sub)
{
    const auto u = periodicRange(shape.uMin, shape.uMax, sub.u);
    const auto v = periodicRange(shape.vMin, shape.vMax, sub.v);
    // The tube's cross-section reaches `tube` = ratio·|axis| toward and away from the ring, and
    // the full axis vector up and down.
    const double tube = shape.ratio * f.axis().length();
    if (!u || !v || !std::isfinite(tube) || tube == 0.0)
        return {};
    auto centre = [&](double pu) { return f.origin() + f.ellipse(pu); };
    auto offset = [&](double pu, double pv) {
        // At pv = 0 the point lies on the ring pulled toward the origin by `tube`; at pv = 0.25 it
        // lies at ring - axis.
        return f.axis() * -std::sin(kTwoPi * pv) - unit(f.ellipse(pu)) * (std::cos(kTwoPi * pv) * tube);
    };
    auto eval = [&](double pu, double pv) {
        // The normal is the cross product of the two tangents, turned to
        // point away from the tube's centre line.
        const Vector3D ring = f.ellipse(pu), dRing = f.tangent(pu) * kTwoPi;
        const Vector3D radial = unit(ring);
        // The derivative of unit(ring): the part of dRing across the radial direction, divided by
        // the ring's length.
        const Vector3D dRadial = (dRing - radial * radial.dot(dRing)) * (1.0 / ring.length());
        const double c = std::cos(kTwoPi * pv), s = std::sin(kTwoPi * pv);
        const Vector3D du = dRing - dRadial * (c * tube);
        const Vector3D dv = f.axis() * -c + radial * (s * tube);
        const Vector3D off = offset(pu, pv);
        Vector3D n = du.cross(dv);
        // Where the tangents are nearly parallel, the offset direction is used as the normal.
        if (!(n.length() > 1e-9 * du.length() * dv.length()))
            n = off;
        return std::pair{centre(pu) + off, n.dot(off) < 0.0 ? n * -1.0 : n};
    };
    std::vector<ShapePart> parts{{Part::Face, -1, gridSurface(*u, *v, f.minArea(), eval)}};
    if ((shape.caps & CapInterior) && !u->full())
        parts.push_back({Part::Interior, -1, cutFaces(f, *u, [&](double at) {
                             std::vector<Vector3D> outline;
                             // A full v loop drops the repeated end point. A partial one stays an
                             // open arc, which triangulate closes with a straight chord.
                             const int last = v->full() ? v->segments - 1 : v->segments;
                             for (int j = 0; j <= last; ++j)
                                 outline.push_back(centre(at) + offset(at, v->at(j)));
                             return outline;
                         })});
    return parts;
}

}  // namespace

std::vector<ShapePart> tessellate(const AnalyticShape& shape, const Subdivision& sub)
{
    const Frame frame(shape);
    const bool isDisk = shape.kind == AnalyticShape::Kind::Disk;
    // Only a disk may have an axis lying in the radii's plane.
    if (!frame.valid(!isDisk))
        return {};
    std::vector<ShapePart> parts;
    switch (shape.kind) {
    case AnalyticShape::Kind::Disk: parts = disk(shape, frame, sub); break;
    case AnalyticShape::Kind::Ellipsoid: parts = ellipsoid(shape, frame, sub); break;
    case AnalyticShape::Kind::Cylinder: parts = sweep(shape, frame, sub, 0.0); break;
    case AnalyticShape::Kind::Cone: parts = sweep(shape, frame, sub, 1.0); break;
    case AnalyticShape::Kind::Torus: parts = torus(shape, frame, sub); break;
    }
    // One non-finite position or normal discards the whole shape.
    if (!allFinite(parts))
        return {};
    // Removes parts whose triangles were all too small, or which were never filled.
    std::erase_if(parts, [](const ShapePart& p) { return p.surface.triangles.empty(); });
    return parts;
}

std::vector<ShapePart> boxFaces(const Vector3D& orientation, const Vector3D& majorAxis, const Vector3D& minorAxis,
                                const Vector3D& origin)
{
    // Faces 2k and 2k + 1 lie across axes[k], at origin and at origin + axes[k].
    const Vector3D axes[3] = {orientation, majorAxis, minorAxis};
    const double det = orientation.cross(majorAxis).dot(minorAxis);
    const double lengths = orientation.length() * majorAxis.length() * minorAxis.length();
    if (!origin.isFinite() || !std::isfinite(det) || !std::isfinite(lengths) || !(std::abs(det) > 1e-12 * lengths))
        return {};
    // The centre of the parallelepiped spanned from origin.
    const Vector3D centre = origin + (orientation + majorAxis + minorAxis) * 0.5;
    std::vector<ShapePart> faces;
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const Vector3D base = origin + axes[axis] * double(face % 2);
        Vector3D e1 = axes[(axis + 1) % 3], e2 = axes[(axis + 2) % 3];
        // Example: face 0 has base = origin, e1 = major and e2 = minor, so outward = -orientation
        // / 2. Swapping the edges makes e1×e2 point outward, so the quad 0-1-2-3 is
        // counter-clockwise seen from outside.
        const Vector3D outward = base + (e1 + e2) * 0.5 - centre;
        if (e1.cross(e2).dot(outward) < 0.0)
            std::swap(e1, e2);
        Surface s;
        const Vector3D n = unit(e1.cross(e2));
        addVertex(s, base, n, 0, 0);
        addVertex(s, base + e1, n, 1, 0);
        addVertex(s, base + e1 + e2, n, 1, 1);
        addVertex(s, base + e2, n, 0, 1);
        s.triangles = {0, 1, 2, 0, 2, 3};
        faces.push_back({Part::Face, face, std::move(s)});
    }
    return allFinite(faces) ? faces : std::vector<ShapePart>{};
}

std::vector<Vector3D> ellipseArc(const Vector3D& majorRadius, const Vector3D& minorRadius, const Vector3D& origin,
                                 double uMin, double uMax, int segments)
{
    auto range = periodicRange(uMin, uMax, segments);
    if (!range || !majorRadius.isFinite() || !minorRadius.isFinite() || !origin.isFinite() ||
        !(majorRadius.length() > 0.0) || !(minorRadius.length() > 0.0))
        return {};
    // The clamped count is used for the whole arc rather than per turn: segments = 2 becomes 3,
    // which gives 4 points.
    range->segments = clampSegments(segments);
    std::vector<Vector3D> points;
    for (int i = 0; i <= range->segments; ++i) {
        const double angle = kTwoPi * range->at(i);
        points.push_back(origin + majorRadius * std::cos(angle) + minorRadius * std::sin(angle));
        // Returns nothing once a point overflows to a non-finite value.
        if (!points.back().isFinite())
            return {};
    }
    return points;
}

}  // namespace tess
