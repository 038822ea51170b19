/*
 * Tests tessellate for analytic shapes, boxFaces and ellipseArc. Each shape is built from an
 * orientation axis, two radius vectors and an origin taken from one of three frames, and is
 * tessellated into parts such as the face, top, bottom and cut faces. The tests check output with
 * the shared checks: outward normals, counter-clockwise winding, areas, the parts emitted, the u
 * and v ranges, subdivision limits and the empty result for bad parameters.
 */
#include "SurfaceChecks.h"
#include "tessellate/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tess;
using Kind = AnalyticShape::Kind;

namespace {

constexpr double kPi = std::numbers::pi;

struct Frame {
    const char* name;
    Vector3D orientation, major, minor, origin;
};

// The format's default (left-handed) vectors, a right-handed set, and a
// skewed, scaled and moved right-handed one.
const Frame kFrames[] = {
    {"left-handed default", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
    {"right-handed", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
    {"skewed", {0, 0.3, 1.5}, {2, 0, 0.3}, {0.2, 1, 0}, {1, 2, 3}},
};

// Copies the frame's vectors into a shape of the given kind; every other field keeps its default.
AnalyticShape shape(Kind kind, const Frame& f)
{
    AnalyticShape s;
    s.kind = kind;
    s.orientation = f.orientation;
    s.majorRadius = f.major;
    s.minorRadius = f.minor;
    s.origin = f.origin;
    return s;
}

Vector3D ellipse(const AnalyticShape& s, double u)
{
    // The offset from the axis at fraction u of a turn: majorRadius at u = 0, minorRadius at u =
    // 0.25.
    return s.majorRadius * std::cos(2 * kPi * u) + s.minorRadius * std::sin(2 * kPi * u);
}

// A point inside the solid, for a convex shape or sector (u span at most 0.5).
Vector3D insidePoint(const AnalyticShape& s, double u, double v)
{
    switch (s.kind) {
    // Cylinder: height v along the axis and 0.3 of the way out to the side.
    case Kind::Cylinder: return s.origin + s.orientation * v + ellipse(s, u) * 0.3;
    // Cone: the same, with the radius shrinking to zero at v = 1, the apex.
    case Kind::Cone: return s.origin + s.orientation * v + ellipse(s, u) * (0.3 * (1 - v));
    // Ellipsoid: v runs from -orientation at v = 0 to +orientation at v = 1, with radius 0.3 *
    // sin(pi v) around the axis.
    default: return s.origin - s.orientation * std::cos(kPi * v) + ellipse(s, u) * (0.3 * std::sin(kPi * v));
    }
}

// Every normal of every part of a convex solid points away from a point
// inside it: the side outward, caps and cut faces away from the solid.
TEST(AnalyticShapes, ConvexShapesFaceOutwardWoundCounterClockwiseWhateverTheHandedness)
{
    for (const Frame& frame : kFrames)
        for (Kind kind : {Kind::Ellipsoid, Kind::Cylinder, Kind::Cone})
            for (bool partial : {false, true}) {
                SCOPED_TRACE(std::string(frame.name) + " kind " + std::to_string(int(kind)) +
                             (partial ? " partial" : " full"));
                AnalyticShape s = shape(kind, frame);
                s.caps = CapTop | CapBottom | CapInterior;
                // u wraps through 1 from 0.85 to 0.15, a span of 0.3.
                if (partial)
                    s.uMin = 0.85, s.uMax = 0.15, s.vMin = 0.2, s.vMax = 0.7;
                // u = 0 is the middle of the wrapped span and v = 0.45 the middle of 0.2 to 0.7,
                // so the point lies inside the sector.
                const Vector3D inside = partial ? insidePoint(s, 0.0, 0.45) : insidePoint(s, 0.0, 0.5);
                const auto parts = tessellate(s, {12, 6});
                ASSERT_FALSE(parts.empty());
                for (const ShapePart& part : parts) {
                    checks::expectWellFormed(part.surface);
                    for (size_t i = 0; i < part.surface.positions.size(); ++i)
                        ASSERT_GT(part.surface.normals[i].dot(part.surface.positions[i] - inside), 1e-9)
                            << "part " << int(part.part) << " vertex " << i;
                }
            }
}

TEST(AnalyticShapes, TorusNormalsPointAwayFromTheTubeCentre)
{
    for (const Frame& frame : {kFrames[0], kFrames[1]}) {
        SCOPED_TRACE(frame.name);
        AnalyticShape s = shape(Kind::Torus, frame);
        // Radii tripled give a ring of radius 3; the test expects a tube of radius 1 at the
        // default ratio.
        s.majorRadius = frame.major * 3.0;
        s.minorRadius = frame.minor * 3.0;
        const auto parts = tessellate(s, {24, 12});
        ASSERT_EQ(parts.size(), 1u);
        const Surface& surface = parts[0].surface;
        checks::expectWellFormed(surface);
        // A circular tube of radius 1 around the ring of radius 3.
        for (size_t i = 0; i < surface.positions.size(); ++i) {
            // uvs[2 * i] is the vertex's u, which locates the ring point at the tube's centre.
            const Vector3D off = surface.positions[i] - (s.origin + ellipse(s, surface.uvs[2 * i]));
            ASSERT_NEAR(off.length(), 1.0, 1e-9);
            ASSERT_NEAR((surface.normals[i] - off).length(), 0.0, 1e-6);
        }
        // A torus has area 4 pi^2 R r, here 4 pi^2 * 3 * 1, allowed 2% for faceting.
        EXPECT_NEAR(checks::area(surface), 4 * kPi * kPi * 3.0, 0.02 * 4 * kPi * kPi * 3.0);
    }
}

TEST(AnalyticShapes, TorusCutFacesAreTheTubeCrossSection)
{
    AnalyticShape s = shape(Kind::Torus, kFrames[1]);
    s.majorRadius = {4, 0, 0};
    s.minorRadius = {0, 4, 0};
    s.ratio = 0.5;  // tube half-width 0.5 across, 1 along the axis
    s.uMin = 0.1, s.uMax = 0.6;
    s.caps = CapInterior;
    const auto parts = tessellate(s, {32, 64});
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[1].part, Part::Interior);
    checks::expectWellFormed(parts[1].surface);
    // Two cut ellipses, each pi * 0.5 * 1.
    EXPECT_NEAR(checks::area(parts[1].surface), 2 * kPi * 0.5 * 1.0, 0.01 * kPi);
    // The cut faces contain the z axis, so their normals lie flat in z.
    for (const Vector3D& n : parts[1].surface.normals)
        EXPECT_NEAR(n.Z, 0.0, 1e-12);
}

TEST(AnalyticShapes, UnitSphereLiesAtDistanceOne)
{
    // The default AnalyticShape is taken to be the unit sphere; its area must be within 3% of 4
    // pi.
    const auto parts = tessellate(AnalyticShape{}, {32, 16});
    ASSERT_EQ(parts.size(), 1u);
    for (const Vector3D& p : parts[0].surface.positions)
        ASSERT_NEAR(p.length(), 1.0, 1e-12);
    EXPECT_NEAR(checks::area(parts[0].surface), 4 * kPi, 0.03 * 4 * kPi);
}

// An angle around +z of the right-handed frame, as a fraction of a turn.
double turn(const Vector3D& p)
{
    // atan2 gives -pi to pi, so this lies in -0.5 to 0.5 of a turn.
    const double a = std::atan2(p.Y, p.X) / (2 * kPi);
    return a < 0 ? a + 1 : a;
}

TEST(AnalyticShapes, PartialShapesStayWithinTheirRanges)
{
    AnalyticShape cylinder = shape(Kind::Cylinder, kFrames[1]);
    cylinder.uMin = 0.85, cylinder.uMax = 0.15, cylinder.vMin = 0.25, cylinder.vMax = 0.5;
    AnalyticShape sphere = shape(Kind::Ellipsoid, kFrames[1]);
    sphere.uMin = 0.85, sphere.uMax = 0.15, sphere.vMin = 0.25, sphere.vMax = 0.5;
    for (const AnalyticShape& s : {cylinder, sphere}) {
        const auto parts = tessellate(s, {32, 16});
        ASSERT_EQ(parts.size(), 1u);
        const Surface& surface = parts[0].surface;
        const bool isCylinder = s.kind == Kind::Cylinder;
        // A cylinder's z is v itself; a sphere's is -cos(pi v): -cos(pi / 4), about -0.707, at v =
        // 0.25 and 0 at v = 0.5.
        double lowZ = isCylinder ? 0.25 : -std::cos(kPi * 0.25), highZ = isCylinder ? 0.5 : 0.0;
        double seenLow = INFINITY, seenHigh = -INFINITY;
        for (const Vector3D& p : surface.positions) {
            const double t = turn(p);
            ASSERT_TRUE(t >= 0.85 - 1e-9 || t <= 0.15 + 1e-9) << t;
            ASSERT_GE(p.Z, lowZ - 1e-9);
            ASSERT_LE(p.Z, highZ + 1e-9);
            seenLow = std::min(seenLow, p.Z), seenHigh = std::max(seenHigh, p.Z);
        }
        // The extremes must be reached, not just respected.
        EXPECT_NEAR(seenLow, lowZ, 1e-9);
        EXPECT_NEAR(seenHigh, highZ, 1e-9);
        if (isCylinder) {  // 0.3 of the side of a unit cylinder 0.25 high
            EXPECT_NEAR(checks::area(surface), 0.3 * 2 * kPi * 0.25, 0.01);
        }
    }
}

TEST(AnalyticShapes, CapsAreMadeWhereTheShapeHasThem)
{
    struct Case {
        const char* name;
        Kind kind;
        unsigned caps;
        double uMin, uMax, vMin, vMax;
        std::vector<Part> parts;
    };
    // Parts come out in the order face, top, bottom, cut face. Whole shapes make no cut face, a
    // cone has no top, a torus makes no top cap, and a disk makes only its face.
    const Case cases[] = {
        {"cylinder top and bottom", Kind::Cylinder, CapTop | CapBottom, 0, 1, 0, 1, {Part::Face, Part::Top, Part::Bottom}},
        {"whole cylinder has no cut", Kind::Cylinder, CapInterior, 0, 1, 0, 1, {Part::Face}},
        {"cylinder sector", Kind::Cylinder, CapInterior | CapTop, 0.1, 0.6, 0, 1, {Part::Face, Part::Top, Part::Interior}},
        {"no caps asked", Kind::Cylinder, 0, 0.1, 0.6, 0, 1, {Part::Face}},
        {"cone has no top", Kind::Cone, CapTop | CapBottom, 0, 1, 0, 1, {Part::Face, Part::Bottom}},
        {"cone sector", Kind::Cone, CapInterior, 0.3, 0.2, 0, 1, {Part::Face, Part::Interior}},
        {"whole ellipsoid", Kind::Ellipsoid, CapTop | CapBottom | CapInterior, 0, 1, 0, 1, {Part::Face}},
        {"ellipsoid cut across", Kind::Ellipsoid, CapInterior, 0, 1, 0.2, 1, {Part::Face, Part::Interior}},
        {"torus sector", Kind::Torus, CapInterior | CapTop, 0, 0.5, 0, 1, {Part::Face, Part::Interior}},
        {"disk", Kind::Disk, CapTop | CapBottom | CapInterior, 0, 0.5, 0, 1, {Part::Face}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticShape s = shape(c.kind, kFrames[1]);
        s.majorRadius = {2, 0, 0};
        s.minorRadius = {0, 2, 0};
        s.caps = c.caps;
        s.uMin = c.uMin, s.uMax = c.uMax, s.vMin = c.vMin, s.vMax = c.vMax;
        std::vector<Part> parts;
        for (const ShapePart& p : tessellate(s))
            parts.push_back(p.part);
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(AnalyticShapes, CapAreasMatchTheShape)
{
    AnalyticShape s = shape(Kind::Cylinder, kFrames[0]);
    // An axis of length 3 makes the cylinder 3 high.
    s.orientation = {0, 0, 3};
    s.caps = CapTop | CapBottom | CapInterior;
    // u from 0.25 to 0.5 is a quarter turn.
    s.uMin = 0.25, s.uMax = 0.5;
    const auto parts = tessellate(s, {64, 4});
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_NEAR(checks::area(parts[1].surface), kPi / 4, 0.01);  // a quarter of the unit disk
    EXPECT_NEAR(checks::area(parts[2].surface), kPi / 4, 0.01);
    // Each cut runs from the axis to the unit radius over the height 3.
    EXPECT_NEAR(checks::area(parts[3].surface), 2 * 3.0, 1e-9);  // two 1 x 3 cut faces
    EXPECT_GT(parts[1].surface.normals[0].Z, 0.99);
    EXPECT_LT(parts[2].surface.normals[0].Z, -0.99);

    AnalyticShape disk = shape(Kind::Disk, kFrames[0]);
    disk.uMin = 0.9, disk.uMax = 0.15;
    // u wraps from 0.9 to 0.15, a quarter turn.
    const auto diskParts = tessellate(disk, {64, 4});
    ASSERT_EQ(diskParts.size(), 1u);
    checks::expectWellFormed(diskParts[0].surface);
    EXPECT_NEAR(checks::area(diskParts[0].surface), 0.25 * kPi, 0.01);
    // Front along major x minor, here -z.
    for (const Vector3D& n : diskParts[0].surface.normals)
        ASSERT_NEAR(n.Z, -1.0, 1e-12);
}

TEST(AnalyticShapes, SubdivisionIsClampedToThreeTo256)
{
    const AnalyticShape cylinder = shape(Kind::Cylinder, kFrames[1]);
    for (const auto& [sub, columns, rows] :
         {std::tuple{Subdivision{0, -5}, 4u, 4u}, std::tuple{Subdivision{100000, 7}, 257u, 8u}}) {
        const auto parts = tessellate(cylinder, sub);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].surface.positions.size(), columns * rows);
        // Two triangles per grid cell, three indices each.
        EXPECT_EQ(parts[0].surface.triangles.size(), 6 * (columns - 1) * (rows - 1));
    }
}

TEST(AnalyticShapes, BadParametersGiveNothing)
{
    struct Case {
        const char* name;
        Kind kind;
        void (*spoil)(AnalyticShape&);
    };
    // Each case spoils one field of a valid shape: a zero or parallel vector, an axis in the
    // radii's plane, NaN or infinite values, sizes that overflow when squared, empty or reversed
    // ranges, or a torus ratio of zero or NaN.
    const Case cases[] = {
        {"zero major", Kind::Ellipsoid, [](AnalyticShape& s) { s.majorRadius = {}; }},
        {"zero axis", Kind::Cylinder, [](AnalyticShape& s) { s.orientation = {}; }},
        {"parallel radii", Kind::Disk, [](AnalyticShape& s) { s.minorRadius = s.majorRadius * 2.0; }},
        {"axis in the radii's plane", Kind::Cone, [](AnalyticShape& s) { s.orientation = {1, 1, 0}; }},
        {"NaN origin", Kind::Torus, [](AnalyticShape& s) { s.origin.X = std::nan(""); }},
        {"infinite radius", Kind::Ellipsoid, [](AnalyticShape& s) { s.minorRadius.Y = INFINITY; }},
        {"overflowing size", Kind::Cylinder, [](AnalyticShape& s) { s.majorRadius = {1e300, 1e300, 0}; }},
        {"empty u range", Kind::Cylinder, [](AnalyticShape& s) { s.uMin = s.uMax = 0.3; }},
        {"reversed v range", Kind::Ellipsoid, [](AnalyticShape& s) { s.vMin = 0.8, s.vMax = 0.2; }},
        {"NaN range", Kind::Disk, [](AnalyticShape& s) { s.uMax = std::nan(""); }},
        {"torus without tube", Kind::Torus, [](AnalyticShape& s) { s.ratio = 0; }},
        {"torus NaN ratio", Kind::Torus, [](AnalyticShape& s) { s.ratio = std::nan(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticShape s = shape(c.kind, kFrames[1]);
        c.spoil(s);
        EXPECT_TRUE(tessellate(s).empty());
    }
}

TEST(BoxFaces, SixFacesFacingOutOfTheBoxInOrder)
{
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(f.name);
        const auto faces = boxFaces(f.orientation, f.major, f.minor, f.origin);
        ASSERT_EQ(faces.size(), 6u);
        const Vector3D axes[3] = {f.orientation, f.major, f.minor};
        // The middle of the box spanned by the three edges from the origin.
        const Vector3D centre = f.origin + (f.orientation + f.major + f.minor) * 0.5;
        for (int i = 0; i < 6; ++i) {
            const Surface& s = faces[i].surface;
            // Faces come in pairs along orientation, major and minor, even indices on the near
            // side and odd ones on the far side.
            EXPECT_EQ(faces[i].faceIndex, i);
            checks::expectWellFormed(s);
            ASSERT_EQ(s.triangles.size(), 6u);
            const Vector3D& axis = axes[i / 2];
            const Vector3D& other1 = axes[(i / 2 + 1) % 3];
            const Vector3D& other2 = axes[(i / 2 + 2) % 3];
            const Vector3D n = s.normals[0];
            EXPECT_NEAR(n.dot(other1), 0.0, 1e-12);
            EXPECT_NEAR(n.dot(other2), 0.0, 1e-12);
            EXPECT_EQ(n.dot(axis) > 0, i % 2 == 1);
            EXPECT_GT(n.dot(s.positions[0] - centre), 0.0);
            // Each face spans the other two edges, so its area is their cross product's length.
            EXPECT_NEAR(checks::area(s), other1.cross(other2).length(), 1e-12);
        }
    }
    // The third edge lies in the plane of the first two, so the box is flat and yields nothing.
    EXPECT_TRUE(boxFaces({1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {}).empty());
    EXPECT_TRUE(boxFaces({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {std::nan(""), 0, 0}).empty());
}

TEST(EllipseArc, RunsFromUMinToUMaxWrappingThroughOne)
{
    const Vector3D major{2, 0, 0}, minor{0, 1, 0}, origin{1, 1, 1};
    // The span 0.85 to 0.15 wraps through 1 and is 0.3 of a turn; 6 segments give 7 points.
    const auto points = ellipseArc(major, minor, origin, 0.85, 0.15, 6);
    ASSERT_EQ(points.size(), 7u);
    for (size_t i = 0; i < points.size(); ++i) {
        const double u = 0.85 + 0.3 * double(i) / 6;
        const Vector3D expected = origin + major * std::cos(2 * kPi * u) + minor * std::sin(2 * kPi * u);
        EXPECT_NEAR((points[i] - expected).length(), 0.0, 1e-12);
    }
    // 100000 segments clamp to 256, giving 257 points.
    EXPECT_EQ(ellipseArc(major, minor, origin, 0, 1, 100000).size(), 257u);
    // A zero major radius, an empty range and an infinite minor radius each give no points.
    EXPECT_TRUE(ellipseArc({}, minor, origin, 0, 1).empty());
    EXPECT_TRUE(ellipseArc(major, minor, origin, 0.4, 0.4).empty());
    EXPECT_TRUE(ellipseArc(major, {0, INFINITY, 0}, origin, 0, 1).empty());
}

}  // namespace
