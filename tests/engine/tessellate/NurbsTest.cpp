/*
 * Checks the rational curve and patch tessellators against shapes with exact answers, and checks
 * that malformed descriptions are rejected. Curves are sampled into point lists and compared with
 * circles and end control points; patches become Surfaces whose positions, normals, uv coordinates
 * and area are checked, including trimming by loops drawn in the patch's parameter space. Control
 * points are homogeneous, with x, y and z premultiplied by the weight.
 */
#include "SurfaceChecks.h"
#include "tessellate/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tess;

namespace {

using Point4 = std::array<double, 4>;

// Premultiplies by the weight, so dividing by w gives the point back: weighted(1,1,0,w) projects
// to (1,1,0) for any nonzero w.
Point4 weighted(double x, double y, double z, double w) { return {x * w, y * w, z * w, w}; }

TEST(NurbCurve, RationalQuadraticDrawsAnExactQuarterCircle)
{
    // A quadratic (order 3) with middle weight sqrt(1/2) and knots 0,0,0,1,1,1 is the standard
    // exact rational quarter circle.
    const double w = std::sqrt(0.5);
    const auto points = nurbCurve(3, {weighted(1, 0, 0, 1), weighted(1, 1, 0, w), weighted(0, 1, 0, 1)}, {0, 0, 0, 1, 1, 1}, 16);
    // 16 segments give 17 samples, both ends included.
    ASSERT_EQ(points.size(), 17u);
    for (const Vector3D& p : points)
        EXPECT_NEAR(p.length(), 1.0, 1e-12);
    EXPECT_NEAR((points.front() - Vector3D{1, 0, 0}).length(), 0.0, 1e-12);
    EXPECT_NEAR((points.back() - Vector3D{0, 1, 0}).length(), 0.0, 1e-12);
}

TEST(NurbCurve, ClampedEndsMeetTheEndControlPointsAndOuterKnotsDoNotMatter)
{
    const std::vector<Point4> points{weighted(0, 0, 0, 1), weighted(1, 2, 0, 2),  weighted(2, -1, 1, 0.5),
                                     weighted(3, 0, 0, 1), weighted(4, 3, -1, 3), weighted(5, 1, 0, 1),
                                     weighted(6, 0, 2, 1)};
    const auto clamped = nurbCurve(4, points, {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}, 40);
    // Seven points of order 4 take 11 knots; only the first and last differ here, and the samples
    // must still match.
    const auto farEnds = nurbCurve(4, points, {-9, 0, 0, 0, 1, 2, 3, 4, 4, 4, 9}, 40);
    ASSERT_EQ(clamped.size(), 41u);
    ASSERT_EQ(farEnds.size(), 41u);
    EXPECT_NEAR((clamped.front() - Vector3D{0, 0, 0}).length(), 0.0, 1e-12);
    EXPECT_NEAR((clamped.back() - Vector3D{6, 0, 2}).length(), 0.0, 1e-12);
    for (size_t i = 0; i < clamped.size(); ++i)
        EXPECT_NEAR((clamped[i] - farEnds[i]).length(), 0.0, 1e-12);
}

TEST(NurbCurve, BadDescriptionsGiveNothing)
{
    const std::vector<Point4> three{weighted(0, 0, 0, 1), weighted(1, 0, 0, 1), weighted(2, 1, 0, 1)};
    struct Case {
        const char* name;
        unsigned order;
        std::vector<Point4> points;
        std::vector<double> knots;
    };
    // The knot count must be points plus order: "knot count" gives 4 instead of 5, and in "empty
    // domain" an order-2 curve spans knots[1]..knots[3], which is 1..1.
    const Case cases[] = {
        {"order 1000", 1000, three, std::vector<double>(1003, 0.0)},
        {"order 1", 1, three, {0, 1, 2, 3}},
        {"order above the point count", 4, three, {0, 0, 0, 0, 1, 1, 1}},
        {"knot count", 2, three, {0, 0, 1, 1}},
        {"decreasing knots", 2, three, {0, 0, 2, 1, 1}},
        {"NaN knot", 2, three, {0, 0, std::nan(""), 1, 1}},
        {"empty domain", 2, three, {0, 1, 1, 1, 2}},
        {"NaN point", 2, {weighted(0, 0, 0, 1), {std::nan(""), 0, 0, 1}, weighted(2, 1, 0, 1)}, {0, 0, 1, 2, 2}},
        {"zero weights", 2, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {0, 0, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(nurbCurve(c.order, c.points, c.knots).empty());
    }
}

// A flat patch over the domain [0, 1] x [0, 1], the corners of a parallelogram.
struct PlanePatch {
    Vector3D p00{1, 0, 2}, du{2, 0, 1}, dv{0.5, 3, 0};
    std::vector<Point4> points(double weight) const
    {
        std::vector<Point4> out;
        for (const Vector3D& p : {p00, p00 + du, p00 + dv, p00 + du + dv})
            out.push_back(weighted(p.X, p.Y, p.Z, weight));
        return out;
    }
    Surface make(const std::vector<TrimLoop>& trims = {}) const
    {
        // A weight of 2 on every point divides back out, and 8 by 8 subdivisions give the 9 x 9 =
        // 81 grid points checked below.
        return nurbPatch(2, 2, 2, 2, points(2.0), {0, 0, 1, 1}, {0, 0, 1, 1}, trims, {8, 8});
    }
};

TEST(NurbPatch, BilinearPatchReproducesItsPlane)
{
    const PlanePatch plane;
    const Surface s = plane.make();
    checks::expectWellFormed(s);
    ASSERT_EQ(s.positions.size(), 81u);
    const Vector3D normal = plane.du.cross(plane.dv) * (1 / plane.du.cross(plane.dv).length());
    for (size_t i = 0; i < s.positions.size(); ++i) {
        // uvs holds one flat (u, v) pair per position.
        const Vector3D expected = plane.p00 + plane.du * s.uvs[2 * i] + plane.dv * s.uvs[2 * i + 1];
        ASSERT_NEAR((s.positions[i] - expected).length(), 0.0, 1e-12);
        ASSERT_NEAR((s.normals[i] - normal).length(), 0.0, 1e-12);
    }
    // A parallelogram's area is the length of du x dv.
    EXPECT_NEAR(checks::area(s), plane.du.cross(plane.dv).length(), 1e-12);
}

// Linear trim curves through the given (u, v) corners, one per side.
TrimLoop polygonLoop(const std::vector<std::array<double, 2>>& corners, bool closed)
{
    TrimLoop loop;
    // An open loop omits the closing side, so four corners give three segments.
    for (size_t i = 0; i + (closed ? 0 : 1) < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        // Each side is an order-2 line with two weight-1 control points and knots 0,0,1,1.
        loop.push_back({2, {{a[0], a[1], 1}, {b[0], b[1], 1}}, {0, 0, 1, 1}});
    }
    return loop;
}

TEST(NurbPatch, ClosedTrimLoopsKeepWhatLiesInside)
{
    const PlanePatch plane;
    const double whole = plane.du.cross(plane.dv).length();
    const std::vector<std::array<double, 2>> square{{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
    const std::vector<std::array<double, 2>> domain{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    const Surface inner = plane.make({polygonLoop(square, true)});
    checks::expectWellFormed(inner);
    // The 3% tolerance allows for the 8 by 8 grid not following the trim edges exactly.
    EXPECT_NEAR(checks::area(inner), 0.25 * whole, 0.03 * whole);
    for (const Vector3D& p : inner.positions) {  // unused grid points are dropped
        const Vector3D d = p - plane.p00;
        // Inverts p = p00 + u du + v dv: since du.Y is 0, v comes from Y alone, then u from X.
        const double v = d.Y / plane.dv.Y, u = (d.X - v * plane.dv.X) / plane.du.X;
        ASSERT_TRUE(u > 0.1 && u < 0.9 && v > 0.1 && v < 0.9) << u << ", " << v;
    }

    // The domain loop together with the square keeps the frame between them, three quarters of the
    // plane.
    const Surface framed = plane.make({polygonLoop(domain, true), polygonLoop(square, true)});
    EXPECT_NEAR(checks::area(framed), 0.75 * whole, 0.03 * whole);

    const Surface open = plane.make({polygonLoop(square, false)});
    // An unclosed loop trims nothing, so the full area comes back exactly.
    EXPECT_NEAR(checks::area(open), whole, 1e-12);
}

TEST(NurbPatch, RationalQuarterCylinderHasRadialNormals)
{
    // u: the rational quarter circle from +x to +y; v: straight up two units.
    const double w = std::sqrt(0.5);
    std::vector<Point4> points;
    for (double z : {0.0, 2.0})
        for (const Point4& p : {weighted(1, 0, z, 1), weighted(1, 1, z, w), weighted(0, 1, z, 1)})
            points.push_back(p);
    const Surface s = nurbPatch(3, 2, 2, 3, points, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, {}, {16, 2});
    checks::expectWellFormed(s);
    for (size_t i = 0; i < s.positions.size(); ++i) {
        const Vector3D radial{s.positions[i].X, s.positions[i].Y, 0};
        ASSERT_NEAR(radial.length(), 1.0, 1e-12);
        ASSERT_NEAR((s.normals[i] - radial).length(), 0.0, 1e-9);
    }
    // Quarter of a unit circle's circumference (pi/2) times height 2 gives pi.
    EXPECT_NEAR(checks::area(s), std::numbers::pi, 0.01);
}

TEST(NurbPatch, CollapsedEdgeStillGetsUnitNormals)
{
    // A cone-like patch: the whole first row of control points at the apex.
    std::vector<Point4> points;
    // Putting all three points of the first row at the apex collapses that edge of the patch to a
    // point.
    for (int c = 0; c < 3; ++c)
        points.push_back(weighted(0, 0, 1, 1));
    for (const auto& [x, y] : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{-1.0, 0.0}})
        points.push_back(weighted(x, y, 0, 1));
    const Surface s = nurbPatch(3, 2, 2, 3, points, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, {}, {6, 4});
    ASSERT_FALSE(s.triangles.empty());
    checks::expectWellFormed(s);
}

TEST(NurbPatch, BadDescriptionsGiveNothing)
{
    const PlanePatch plane;
    const auto four = plane.points(1.0);
    EXPECT_TRUE(nurbPatch(2, 2, 2, 3, four, {0, 0, 1, 1}, {0, 0, 1, 1}).triangles.empty());                   // count
    // 65536 x 65536 points do not fit in 32 bits.
    EXPECT_TRUE(nurbPatch(2, 2, 65536, 65536, four, {0, 0, 1, 1}, {0, 0, 1, 1}).triangles.empty());           // overflow
    EXPECT_TRUE(nurbPatch(1000, 2, 2, 2, four, std::vector<double>(1002), {0, 0, 1, 1}).triangles.empty());  // order
    EXPECT_TRUE(nurbPatch(2, 2, 2, 2, four, {0, 1, 0, 1}, {0, 0, 1, 1}).triangles.empty());                   // knots
    EXPECT_TRUE(nurbPatch(2, 2, 2, 2, four, {0, 0, 1, 1}, {0, 0, 1}).triangles.empty());                      // knot count
    auto bad = four;
    bad[1][2] = INFINITY;
    EXPECT_TRUE(nurbPatch(2, 2, 2, 2, bad, {0, 0, 1, 1}, {0, 0, 1, 1}).triangles.empty());
}

}  // namespace
