/*
 * Turns NURBS curves and trimmed NURBS patches into polylines and triangle surfaces by sampling
 * them at evenly spaced parameters. Basis checks a knot vector, finds the span holding a parameter
 * and evaluates the non-zero basis functions with their first derivatives; curveAt and the patch
 * loop weight homogeneous control points by them and divide by the weight. nurbPatch samples a
 * grid, builds two triangles per cell, drops degenerate ones and those outside the trim loops
 * (which trimPolygons samples through nurbCurve), repairs normals where tangents vanish and
 * compacts the vertices. Invalid knots, counts or non-finite control points give an empty result.
 */
#include "Polygon.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tess {

namespace {

// Caps the order so the fixed arrays in evaluate, curveAt and nurbPatch hold every basis value;
// Basis::make refuses higher orders.
constexpr unsigned kMaxOrder = 16;

using Point4 = std::array<double, 4>;

// Keeps sample counts in 3..256: a request of 1 gives 3, one of 1000 gives 256.
int clampSegments(int n) { return std::clamp(n, 3, 256); }

// A knot vector of a B-spline with `count` control points; valid when the
// counts agree, every knot is finite, the knots never decrease and the
// evaluated domain [knot[order-1], knot[count]] is not empty.
struct Basis {
    unsigned order = 0;
    size_t count = 0;
    const std::vector<double>* knots = nullptr;

    static std::optional<Basis> make(unsigned order, size_t count, const std::vector<double>& knots)
    {
        // Order 2 (linear) is the lowest, and there must be count + order knots: a cubic (order 4)
        // with 4 points needs 8.
        if (order < 2 || order > kMaxOrder || count < order || knots.size() != count + order)
            return std::nullopt;
        for (size_t i = 0; i < knots.size(); ++i)
            if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1]))
                return std::nullopt;
        if (!(knots[order - 1] < knots[count]))
            return std::nullopt;
        // The Basis keeps a pointer to the caller's knots, so it must not outlive that vector.
        return Basis{order, count, &knots};
    }

    double start() const { return (*knots)[order - 1]; }
    double end() const { return (*knots)[count]; }
    // Sample i of `segments`, spread evenly from start() at i = 0 to end() at i = segments.
    double at(int i, int segments) const { return start() + (end() - start()) * i / segments; }

    // Index of the knot span holding t: knot[k] <= t < knot[k + 1], the last
    // non-empty span at the end of the domain.
    size_t span(double t) const
    {
        const auto first = knots->begin() + (order - 1), last = knots->begin() + count;
        // With order 3 and knots 0 0 0 1 2 2 2 (count 4) the search runs over the values 0 and 1:
        // t = 0.5 gives k = 2, the span [0, 1); t = 2 finds no knot at or above 2, so k = 3, the
        // span [1, 2). Callers pass t from at(), inside the domain.
        const auto it = t >= end() ? std::lower_bound(first, last, end()) : std::upper_bound(first, last, t);
        return size_t(it - knots->begin()) - 1;
    }

    // The order non-zero basis functions at t in span k, and their derivatives.
    void evaluate(size_t k, double t, double* n, double* dn) const
    {
        const auto& u = *knots;
        // p is the degree; each pass of the loop raises the functions one degree, from 0 up to p.
        const unsigned p = order - 1;
        double left[kMaxOrder], right[kMaxOrder], lower[kMaxOrder];
        n[0] = 1.0;
        lower[0] = 1.0;
        for (unsigned j = 1; j <= p; ++j) {
            left[j] = t - u[k + 1 - j];
            right[j] = u[k + j] - t;
            double saved = 0.0;
            for (unsigned r = 0; r < j; ++r) {
                const double denom = right[r + 1] + left[j - r];
                // A zero denominator comes from repeated knots; that term counts as zero.
                const double temp = denom != 0.0 ? n[r] / denom : 0.0;
                n[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            n[j] = saved;
            // Keeps the degree p - 1 values for the derivatives; for order 2 this never matches
            // and lower keeps the degree-0 value 1 set above.
            if (j + 1 == p)
                std::copy(n, n + p, lower);
        }
        for (unsigned r = 0; r <= p; ++r) {
            const size_t i = k - p + r;
            const double a = u[i + p] - u[i], b = u[i + p + 1] - u[i + 1];
            // Each derivative is p * (N(i, p-1) / a - N(i+1, p-1) / b) from the two lower-degree
            // functions it is built from; at r = 0 and r = p the term outside the span is zero, as
            // is any term whose knot gap is zero.
            dn[r] = p * ((r >= 1 && a != 0.0 ? lower[r - 1] / a : 0.0) - (r < p && b != 0.0 ? lower[r] / b : 0.0));
        }
    }
};

bool finite(const Point4& p) { return std::all_of(p.begin(), p.end(), [](double x) { return std::isfinite(x); }); }

// The homogeneous point and its derivative along the curve.
std::pair<Point4, Point4> curveAt(const Basis& basis, const std::vector<Point4>& points, double t)
{
    double n[kMaxOrder], dn[kMaxOrder];
    const size_t k = basis.span(t);
    basis.evaluate(k, t, n, dn);
    Point4 p{}, dp{};
    for (unsigned r = 0; r < basis.order; ++r)
        for (int c = 0; c < 4; ++c) {
            // Span k is affected only by the `order` control points starting at k + 1 - order.
            p[c] += n[r] * points[k + 1 - basis.order + r][c];
            dp[c] += dn[r] * points[k + 1 - basis.order + r][c];
        }
    return {p, dp};
}

Vector3D project(const Point4& p) { return Vector3D{p[0], p[1], p[2]} * (1.0 / p[3]); }

// The derivative of the projected point, from the homogeneous one.
Vector3D projectDerivative(const Point4& p, const Point4& dp)
{
    // Quotient rule: (dP - (P / w) dw) / w for the Cartesian part P and weight w; a zero weight
    // gives non-finite values.
    return (Vector3D{dp[0], dp[1], dp[2]} - project(p) * dp[3]) * (1.0 / p[3]);
}

// Trim loops as closed polylines in the patch's domain.
std::vector<std::vector<Vector3D>> trimPolygons(const std::vector<TrimLoop>& loops, double tolerance)
{
    size_t curves = 0;
    for (const TrimLoop& loop : loops)
        curves += loop.size();
    constexpr size_t kMaxTrimPoints = 1 << 14;
    // No curves, or more than 5461 (three samples each past the 16384-point cap), give no trims at
    // all, so the patch stays untrimmed.
    if (curves == 0 || curves * 3 > kMaxTrimPoints)
        return {};
    // Samples per curve shrink as curves grow: 1000 curves give 16 each, and nurbCurve raises
    // anything below 3 to 3.
    const int segments = int(std::min<size_t>(32, kMaxTrimPoints / curves));
    std::vector<std::vector<Vector3D>> polygons;
    for (const TrimLoop& loop : loops) {
        std::vector<Vector3D> polygon;
        for (const TrimCurve& curve : loop) {
            std::vector<Point4> points;
            for (const auto& p : curve.points)
                points.push_back({p[0], p[1], 0.0, p[2]});
            const auto part = nurbCurve(curve.order, points, curve.knots, segments);
            polygon.insert(polygon.end(), part.begin(), part.end());
        }
        // A loop is dropped when its ends lie farther apart than the tolerance or it has under
        // three points; a failed curve adds no points.
        if (polygon.size() >= 3 && (polygon.front() - polygon.back()).length() <= tolerance)
            polygons.push_back(std::move(polygon));
    }
    return polygons;
}

bool inside(const std::vector<Vector3D>& polygon, double x, double y)
{
    bool in = false;
    // Even-odd count of crossings by a ray towards +u, in the patch's (u, v) domain held in X and
    // Y.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vector3D &a = polygon[i], &b = polygon[j];
        if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X)
            in = !in;
    }
    return in;
}

// The surface keeping only the used vertices.
Surface compact(const Surface& s)
{
    // Vertices are renumbered in the order triangles first use them; those no triangle uses, such
    // as trimmed-away or degenerate grid points, are dropped with their normals and uvs.
    std::vector<uint32_t> remap(s.positions.size(), UINT32_MAX);
    Surface out;
    for (uint32_t i : s.triangles) {
        if (remap[i] == UINT32_MAX) {
            remap[i] = uint32_t(out.positions.size());
            out.positions.push_back(s.positions[i]);
            out.normals.push_back(s.normals[i]);
            out.uvs.insert(out.uvs.end(), {s.uvs[2 * i], s.uvs[2 * i + 1]});
        }
        out.triangles.push_back(remap[i]);
    }
    return out;
}

}  // namespace

std::vector<Vector3D> nurbCurve(unsigned order, const std::vector<Point4>& points, const std::vector<double>& knots,
                                int segments)
{
    const auto basis = Basis::make(order, points.size(), knots);
    if (!basis || !std::all_of(points.begin(), points.end(), finite))
        return {};
    segments = clampSegments(segments);
    std::vector<Vector3D> out;
    for (int i = 0; i <= segments; ++i) {
        const Vector3D p = project(curveAt(*basis, points, basis->at(i, segments)).first);
        // One non-finite sample, as from a zero weight, empties the whole curve.
        if (!p.isFinite())
            return {};
        out.push_back(p);
    }
    return out;
}

Surface nurbPatch(unsigned uOrder, unsigned vOrder, unsigned numRows, unsigned numColumns,
                  const std::vector<Point4>& points, const std::vector<double>& uKnots,
                  const std::vector<double>& vKnots, const std::vector<TrimLoop>& trimLoops, const Subdivision& sub)
{
    // The product is taken in 64 bits so large counts cannot wrap into a false match. Points are
    // row-major: a row per v, a column per u.
    if (uint64_t(numRows) * numColumns != points.size() || !std::all_of(points.begin(), points.end(), finite))
        return {};
    const auto uBasis = Basis::make(uOrder, numColumns, uKnots);
    const auto vBasis = Basis::make(vOrder, numRows, vKnots);
    if (!uBasis || !vBasis)
        return {};
    // At least two segments per knot span, so that no span is skipped.
    const int nu = clampSegments(std::max<int>(sub.u, int(2 * (numColumns - uOrder + 1))));
    // With 10 rows of order 4 there are 7 spans, so at least 14 segments in v.
    const int nv = clampSegments(std::max<int>(sub.v, int(2 * (numRows - vOrder + 1))));

    Surface s;
    std::vector<bool> flat;
    for (int j = 0; j <= nv; ++j) {
        const double v = vBasis->at(j, nv);
        const size_t kv = vBasis->span(v);
        double bv[kMaxOrder], dbv[kMaxOrder];
        // The v basis is evaluated once per row and reused for every column.
        vBasis->evaluate(kv, v, bv, dbv);
        for (int i = 0; i <= nu; ++i) {
            const double u = uBasis->at(i, nu);
            const size_t ku = uBasis->span(u);
            double bu[kMaxOrder], dbu[kMaxOrder];
            uBasis->evaluate(ku, u, bu, dbu);
            Point4 p{}, pu{}, pv{};
            for (unsigned r = 0; r < vOrder; ++r)
                for (unsigned c = 0; c < uOrder; ++c) {
                    const Point4& q = points[(kv + 1 - vOrder + r) * numColumns + (ku + 1 - uOrder + c)];
                    for (int x = 0; x < 4; ++x) {
                        // p is the surface point; pu and pv swap in the derivative basis in u or
                        // in v, giving the homogeneous partials.
                        p[x] += bv[r] * bu[c] * q[x];
                        pu[x] += bv[r] * dbu[c] * q[x];
                        pv[x] += dbv[r] * bu[c] * q[x];
                    }
                }
            const Vector3D position = project(p);
            const Vector3D du = projectDerivative(p, pu), dv = projectDerivative(p, pv);
            // The normal follows du x dv, so the u and v directions set which side it faces.
            const Vector3D n = du.cross(dv);
            // A non-finite position anywhere, as from a zero weight, fails the whole patch.
            if (!position.isFinite())
                return {};
            // A point is flat when its normal is tiny next to the tangents (parallel or vanishing
            // du and dv, as at a collapsed edge) or not finite; the negated test also counts NaN
            // as flat.
            flat.push_back(!(n.length() > 1e-12 * du.length() * dv.length()) || !n.isFinite());
            s.positions.push_back(position);
            // Flat points get a zero normal here, replaced after the triangles exist.
            s.normals.push_back(flat.back() ? Vector3D{} : n * (1.0 / n.length()));
            // Texture coordinates run 0..1 across the sample grid, not along the knot parameters.
            s.uvs.insert(s.uvs.end(), {double(i) / nu, double(j) / nv});
        }
    }

    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const Vector3D& p : s.positions)
        for (int x = 0; x < 3; ++x) {
            lo[x] = std::min(lo[x], (&p.X)[x]);
            hi[x] = std::max(hi[x], (&p.X)[x]);
        }
    // The box diagonal is the length scale for the degenerate-triangle test below.
    const double size = Vector3D{hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}.length();
    const double domain = std::hypot(uBasis->end() - uBasis->start(), vBasis->end() - vBasis->start());
    // Loops must close within a thousandth of the domain's diagonal: about 0.0014 for a 1 x 1
    // domain.
    const auto trims = trimPolygons(trimLoops, 1e-3 * domain);

    const int cols = nu + 1;
    auto kept = [&](std::array<uint32_t, 3> t) {
        if (trims.empty())
            return true;
        double u = 0.0, v = 0.0;
        for (uint32_t i : t) {
            u += uBasis->at(int(i % cols), nu) / 3.0;
            v += vBasis->at(int(i / cols), nv) / 3.0;
        }
        // Tests the triangle's centre in parameter space, rebuilt from its grid indices, and keeps
        // it when inside an odd number of loops: a centre inside an outer loop and a hole counts 2
        // and is cut away.
        return std::count_if(trims.begin(), trims.end(), [&](const auto& loop) { return inside(loop, u, v); }) % 2 == 1;
    };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // Cell corners a (i, j), b (i + 1, j), c (i + 1, j + 1), d (i, j + 1), split into a b
            // c and a c d.
            const uint32_t a = uint32_t(j * cols + i), b = a + 1, c = b + uint32_t(cols), d = a + uint32_t(cols);
            for (const auto& t : {std::array{a, b, c}, std::array{a, c, d}}) {
                const auto& p = s.positions;
                // Drops triangles whose doubled area is below 1e-12 of the squared box diagonal,
                // such as those along a collapsed edge.
                if ((p[t[1]] - p[t[0]]).cross(p[t[2]] - p[t[0]]).length() > 1e-12 * size * size && kept(t))
                    s.triangles.insert(s.triangles.end(), t.begin(), t.end());
            }
        }

    // Where the surface's tangents vanish (a collapsed edge) the normal comes
    // from the neighbouring triangles.
    const auto smooth = smoothNormals(s.positions, s.triangles);
    for (size_t i = 0; i < flat.size(); ++i)
        if (flat[i])
            s.normals[i] = smooth[i];
    // Compacting last keeps the repaired normals with their vertices and drops grid points no kept
    // triangle uses.
    return compact(s);
}

}  // namespace tess
