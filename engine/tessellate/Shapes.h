#pragma once

#include "Surface.h"

#include <array>
#include <vector>

// Tessellation of the format's analytic shapes. Every function is total: bad
// parameters (zero or non-finite vectors, empty ranges, absurd counts) give an
// empty or smaller result, never a crash or an unbounded allocation.
namespace tess {

// Segments around (u) and along (v); each is clamped to [3, 256].
struct Subdivision {
    int u = 32;
    int v = 16;
};

// Caps flags as the format writes them.
enum CapsFlags : unsigned { CapTop = 1, CapBottom = 2, CapInterior = 4 };

struct AnalyticShape {
    enum class Kind { Disk, Ellipsoid, Cylinder, Cone, Torus };
    Kind kind = Kind::Ellipsoid;
    Vector3D orientation{0, 0, 1};
    Vector3D majorRadius{0, 1, 0};
    Vector3D minorRadius{1, 0, 0};
    Vector3D origin{0, 0, 0};
    double ratio = 1.0;  // torus only
    double uMin = 0.0, uMax = 1.0, vMin = 0.0, vMax = 1.0;
    unsigned caps = 0;  // CapsFlags
};

// The shape's surfaces with outward front faces, the side first, then each cap
// that `caps` asks for (and the shape has): Top for a cylinder, Bottom for a
// cylinder or cone, Interior for the cut faces of a partial shape (the planes
// at uMin and uMax through the axis; an ellipsoid's flat faces where v is cut).
// A disk faces along majorRadius x minorRadius, its v running from the rim (0)
// to the centre (1). u wraps through 1 when uMin > uMax (v too, for a torus);
// other v ranges are confined to [0, 1]. Segment counts follow the range's
// share of the whole.
std::vector<ShapePart> tessellate(const AnalyticShape& shape, const Subdivision& sub = {});

// The six faces of the box with a corner at `origin` and edges along the three
// vectors, each wound counter-clockwise seen from outside; faceIndex 0..5 in
// the order: -orientation, +orientation, -major, +major, -minor, +minor.
std::vector<ShapePart> boxFaces(const Vector3D& orientation, const Vector3D& majorAxis,
                                const Vector3D& minorAxis, const Vector3D& origin);

// Points along an ellipse arc from uMin to uMax (wrapping through 1 when
// uMin > uMax), `segments` + 1 points (segments clamped to [3, 256]).
std::vector<Vector3D> ellipseArc(const Vector3D& majorRadius, const Vector3D& minorRadius,
                                 const Vector3D& origin, double uMin, double uMax, int segments = 64);

// A rational B-spline curve. Control points are homogeneous (x*w, y*w, z*w, w).
// Evaluated over [knot[order-1], knot[numPoints]] at `segments` + 1 points
// (segments clamped to [3, 256]). Empty when the order is outside 2..16, the
// counts do not agree (knots.size() != points.size() + order), the knots
// decrease or the curve is not finite.
std::vector<Vector3D> nurbCurve(unsigned order, const std::vector<std::array<double, 4>>& points,
                                const std::vector<double>& knots, int segments = 64);

// A 2D trim curve of a patch, in the patch's (u, v) domain, homogeneous (u*w, v*w, w).
struct TrimCurve {
    unsigned order = 2;
    std::vector<std::array<double, 3>> points;
    std::vector<double> knots;
};
// Loops of trim curves: the patch keeps what lies inside an odd number of loops.
using TrimLoop = std::vector<TrimCurve>;

// A rational B-spline patch; control points row by row (rows along v, columns
// along u), homogeneous. Front faces along dP/du x dP/dv; uvs run over [0, 1]
// across the evaluated domain. Trim loops are honoured where they form closed
// curves: a grid triangle is kept when its centre lies inside an odd number of
// them. Empty when the counts do not agree (as for nurbCurve).
Surface nurbPatch(unsigned uOrder, unsigned vOrder, unsigned numRows, unsigned numColumns,
                  const std::vector<std::array<double, 4>>& points, const std::vector<double>& uKnots,
                  const std::vector<double>& vKnots, const std::vector<TrimLoop>& trimLoops = {},
                  const Subdivision& sub = {});

}  // namespace tess
