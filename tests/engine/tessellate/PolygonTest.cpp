/*
 * Tests triangulate, which turns closed contours of 3D points into triangle indices numbered
 * across all contours in order, along with faceNormal and smoothNormals. Helpers flatten the
 * contours to match those indices, sum signed triangle areas about a normal and check winding, so
 * each test compares the covered area with the expected region. Cases cover holes wound either
 * way, even-odd nesting, concave shapes, winding that follows the first contour, duplicate points,
 * tilted nearly planar input, crossing contours, and degenerate, oversized and random input.
 */
#include "tessellate/Polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace tess;

namespace {

using Contours = std::vector<std::vector<Vector3D>>;

std::vector<Vector3D> flatten(const Contours& contours)
{
    // Concatenated in contour order, so index i counts points across all contours, as
    // triangulate's output does.
    std::vector<Vector3D> all;
    for (const auto& c : contours)
        all.insert(all.end(), c.begin(), c.end());
    return all;
}

// The total area of the triangles, each signed by its winding around `normal`.
double signedArea(const Contours& contours, const std::vector<uint32_t>& triangles, const Vector3D& normal)
{
    const auto p = flatten(contours);
    double area = 0.0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        // Each index is checked against the point count before it is used below.
        EXPECT_LT(std::max({triangles[t], triangles[t + 1], triangles[t + 2]}), p.size());
        const Vector3D& a = p[triangles[t]];
        // Half the cross product dotted with the normal: positive for a triangle wound
        // counter-clockwise seen from the normal's side, so wrongly wound triangles subtract.
        area += (p[triangles[t + 1]] - a).cross(p[triangles[t + 2]] - a).dot(normal) / 2.0;
    }
    return area;
}

// Every triangle wound counter-clockwise around +z.
void expectAllCounterClockwise(const Contours& contours, const std::vector<uint32_t>& triangles)
{
    const auto p = flatten(contours);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3D& a = p[triangles[t]];
        // The cross product's Z is positive only for counter-clockwise winding seen from +z.
        EXPECT_GT((p[triangles[t + 1]] - a).cross(p[triangles[t + 2]] - a).Z, 0.0) << "triangle " << t / 3;
    }
}

std::vector<Vector3D> square(double lo, double hi, bool counterClockwise = true)
{
    // Corners from (lo, lo) round to (lo, hi) in the plane z = 0, counter-clockwise seen from +z
    // unless reversed.
    std::vector<Vector3D> s{{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}};
    if (!counterClockwise)
        std::reverse(s.begin(), s.end());
    return s;
}

std::vector<Vector3D> star(int points, double outer, double inner)
{
    std::vector<Vector3D> s;
    for (int i = 0; i < 2 * points; ++i) {
        // 2 * points vertices, alternating outer and inner radius, each pi / points further round
        // from +x.
        const double a = std::numbers::pi * i / points, r = i % 2 ? inner : outer;
        s.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    return s;
}

TEST(Triangulate, HolesAreLeftOutWhicheverWayTheyTurn)
{
    for (bool holeCounterClockwise : {false, true}) {
        // The hole is tried in both windings; either way it must be left out.
        const Contours ring{square(0, 4), square(1, 3, holeCounterClockwise)};
        const auto tris = triangulate(ring);
        // A ring of two 4-point squares needs 8 triangles.
        EXPECT_EQ(tris.size(), 3u * 8);
        EXPECT_DOUBLE_EQ(signedArea(ring, tris, {0, 0, 1}), 16.0 - 4.0);
        expectAllCounterClockwise(ring, tris);
    }
}

TEST(Triangulate, NestedContoursAlternateByTheEvenOddRule)
{
    // A square, a hole in it, an island in the hole, and two holes side by side.
    const Contours nested{square(0, 10), square(1, 9), square(2, 8), square(3, 4), square(5, 6)};
    const auto tris = triangulate(nested);
    // Outer 100 minus hole 64, plus island 36, minus two unit holes in the island, giving 70.
    EXPECT_NEAR(signedArea(nested, tris, {0, 0, 1}), 100.0 - 64.0 + 36.0 - 1.0 - 1.0, 1e-9);
    expectAllCounterClockwise(nested, tris);
}

TEST(Triangulate, ConcaveContoursCoverTheirArea)
{
    // A C shape: a 3 x 3 square minus a 2 x 1 notch on the right, area 7.
    const std::vector<Vector3D> c{{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 2, 0}, {3, 2, 0}, {3, 3, 0}, {0, 3, 0}};
    const auto s = star(7, 2.0, 0.5);
    // 14 triangles fan from the centre, each with sides 2 and 0.5 meeting at angle pi / 7, area
    // 0.5 * 2 * 0.5 * sin(pi / 7).
    const double starArea = 14 * 0.5 * 2.0 * 0.5 * std::sin(std::numbers::pi / 7);
    for (const auto& [contour, area] : {std::pair{c, 7.0}, std::pair{s, starArea}}) {
        const Contours one{contour};
        const auto tris = triangulate(one);
        // A simple polygon of n points with no holes needs exactly n - 2 triangles.
        EXPECT_EQ(tris.size(), 3 * (contour.size() - 2));
        EXPECT_NEAR(signedArea(one, tris, {0, 0, 1}), area, 1e-9);
        expectAllCounterClockwise(one, tris);
    }
}

TEST(Triangulate, WindsLikeTheFirstContour)
{
    const Contours clockwise{square(0, 2, false)};
    const auto tris = triangulate(clockwise);
    // The square is clockwise, so the triangles are too and give +4 only when measured about -z.
    EXPECT_DOUBLE_EQ(signedArea(clockwise, tris, {0, 0, -1}), 4.0);
}

TEST(Triangulate, DuplicatePointsAndCollinearRunsAreHarmless)
{
    // A repeated start point, a repeated corner, points along the edges, and a last point equal to
    // the first.
    const Contours messy{{{0, 0, 0},
                          {0, 0, 0},
                          {1, 0, 0},
                          {2, 0, 0},
                          {3, 0, 0},
                          {3, 0, 0},
                          {3, 3, 0},
                          {1.5, 3, 0},
                          {0, 3, 0},
                          {0, 2, 0},
                          {0, 1, 0},
                          {0, 0, 0}}};
    const auto tris = triangulate(messy);
    EXPECT_DOUBLE_EQ(signedArea(messy, tris, {0, 0, 1}), 9.0);
    expectAllCounterClockwise(messy, tris);
}

TEST(Triangulate, NearlyPlanarContoursInAnyPlane)
{
    // An L shape on a tilted plane, its corners a little off the plane.
    const Vector3D e1 = Vector3D{1, 1, 0} * (1 / std::sqrt(2.0)), e2 = Vector3D{-1, 1, 1} * (1 / std::sqrt(3.0));
    const Vector3D normal = e1.cross(e2);
    std::vector<Vector3D> l;
    const double corners[][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (size_t i = 0; i < std::size(corners); ++i)
        l.push_back(Vector3D{5, -3, 2} + e1 * corners[i][0] + e2 * corners[i][1] + normal * (i % 2 ? 1e-4 : -1e-4));
    const Contours one{l};
    const auto tris = triangulate(one);
    // Six corners give 4 triangles, 12 indices.
    EXPECT_EQ(tris.size(), 12u);
    EXPECT_NEAR(signedArea(one, tris, normal), 3.0, 1e-6);
}

TEST(Triangulate, CrossingContoursWithoutNestingStillDrawTheirUnion)
{
    // Two triangles crossing like a star: each holds the other's first point,
    // so by nesting alone both would be holes and nothing would be drawn.
    const Contours star{{{0, 2, 0}, {-2, -3, 0}, {2, -3, 0}}, {{0, -2, 0}, {2, 3, 0}, {-2, 3, 0}}};
    const auto triangles = triangulate(star);
    ASSERT_FALSE(triangles.empty());
    expectAllCounterClockwise(star, triangles);
    EXPECT_NEAR(signedArea(star, triangles, {0, 0, 1}), 2 * 10.0, 1e-9);
}

TEST(Triangulate, DegenerateInputGivesNoTriangles)
{
    // In order: no contours, an empty contour, two points, collinear points, coincident points, a
    // NaN and an infinite coordinate.
    const Contours cases[] = {
        {},
        {{}},
        {{{0, 0, 0}, {1, 0, 0}}},
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
        {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {{{0, 0, 0}, {1, 0, 0}, {std::nan(""), 1, 0}}},
        {{{0, 0, 0}, {INFINITY, 0, 0}, {0, 1, 0}}},
    };
    for (const Contours& c : cases)
        EXPECT_TRUE(triangulate(c).empty());
    // Too many contours to sort into holes and islands in reasonable time.
    Contours many;
    // Unit squares 3 apart never touch; 1025 contours give nothing, and 1024 give two triangles
    // each.
    for (int i = 0; i < 1025; ++i)
        many.push_back(square(3.0 * i, 3.0 * i + 1));
    EXPECT_TRUE(triangulate(many).empty());
    many.pop_back();
    EXPECT_EQ(triangulate(many).size(), 1024u * 6);
}

TEST(Triangulate, SelfIntersectingGarbageEndsWithIndicesInRange)
{
    // Fixed seed 7 so the random contours are the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    for (int round = 0; round < 20; ++round) {
        Contours garbage(3);
        for (auto& contour : garbage)
            for (int i = 0; i < 40; ++i)
                contour.push_back({coordinate(random), coordinate(random), coordinate(random) * 1e-3});
        const auto tris = triangulate(garbage);
        EXPECT_EQ(tris.size() % 3, 0u);
        // Three contours of 40 points make 120 indices, 0 to 119.
        for (uint32_t i : tris)
            ASSERT_LT(i, 120u);
    }
}

TEST(FaceNormal, CounterClockwiseRuleAndDegenerateFallback)
{
    // (2, 0, 0) x (0, 3, 0) = (0, 0, 6), normalised to Z 1; swapping the last two points flips it
    // to -1.
    const Vector3D n = faceNormal({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
    EXPECT_DOUBLE_EQ(n.Z, 1.0);
    EXPECT_DOUBLE_EQ(faceNormal({0, 0, 0}, {0, 3, 0}, {2, 0, 0}).Z, -1.0);
    // Collinear points and a NaN point both fall back to (0, 0, 1).
    for (const Vector3D& d : {faceNormal({1, 1, 1}, {2, 2, 2}, {3, 3, 3}), faceNormal({0, 0, 0}, {std::nan(""), 0, 0}, {0, 1, 0})})
        EXPECT_EQ(std::tuple(d.X, d.Y, d.Z), std::tuple(0.0, 0.0, 1.0));
}

TEST(SmoothNormals, AreaWeightedAverageOfTheFacesAtEachPoint)
{
    // A big triangle in the z = 0 plane and a small one in the x = 0 plane,
    // sharing the edge from (0,0,0) to (0,1,0).
    const std::vector<Vector3D> p{{0, 0, 0}, {0, 1, 0}, {3, 0, 0}, {0, 0, 1}, {5, 5, 5}};
    // The last triple names index 99, past the five points; the checks below match the result of
    // the first two triangles alone.
    const std::vector<uint32_t> tris{0, 2, 1, 0, 1, 3, 0, 1, 99};
    const auto n = smoothNormals(p, tris);
    ASSERT_EQ(n.size(), p.size());
    // Face normals (0,0,3)/2 and (1,0,0)/2 weighted by area.
    const Vector3D shared = Vector3D{1, 0, 3} * (1 / std::sqrt(10.0));
    for (int i : {0, 1})
        EXPECT_NEAR((n[i] - shared).length(), 0.0, 1e-12);
    // Point 2 lies only on the big face and point 3 only on the small one, so each takes that
    // face's normal.
    EXPECT_NEAR(n[2].Z, 1.0, 1e-12);
    EXPECT_NEAR(n[3].X, 1.0, 1e-12);
    // Point 4 is in no triangle and gets the fallback +z.
    EXPECT_NEAR(n[4].Z, 1.0, 1e-12);  // unused
}

}  // namespace
