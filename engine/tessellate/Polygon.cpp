#include "Polygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace tess {

namespace {

// Beyond these a polygon is taken for damage: ear clipping and the nesting
// test would take too long.
constexpr size_t kMaxPoints = size_t(1) << 20;
constexpr size_t kMaxContours = 1024;

Vector3D unitOr(const Vector3D& v, const Vector3D& fallback)
{
    const double len = v.length();
    if (!(len > 0.0) || !std::isfinite(len))
        return fallback;
    return v * (1.0 / len);
}

// Twice the signed area of the contour projected along the normal's axes
// (Newell's method): robust for concave and slightly non-planar contours.
Vector3D newellNormal(const std::vector<Vector3D>& contour)
{
    Vector3D n;
    for (size_t i = 0; i < contour.size(); ++i) {
        const Vector3D& p = contour[i];
        const Vector3D& q = contour[(i + 1) % contour.size()];
        n.X += (p.Y - q.Y) * (p.Z + q.Z);
        n.Y += (p.Z - q.Z) * (p.X + q.X);
        n.Z += (p.X - q.X) * (p.Y + q.Y);
    }
    return n;
}

struct Point2 {
    double x = 0.0, y = 0.0;
};

double cross2(const Point2& a, const Point2& b, const Point2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool samePoint(const Point2& a, const Point2& b) { return a.x == b.x && a.y == b.y; }

double signedArea(const std::vector<Point2>& pts, const std::vector<uint32_t>& ring)
{
    double area = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Point2& p = pts[ring[i]];
        const Point2& q = pts[ring[(i + 1) % ring.size()]];
        area += p.x * q.y - q.x * p.y;
    }
    return area / 2.0;
}

// Even-odd point in polygon by counting crossings of a ray towards +x.
bool insideRing(const std::vector<Point2>& pts, const std::vector<uint32_t>& ring, const Point2& p)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point2& a = pts[ring[i]];
        const Point2& b = pts[ring[j]];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// A uniform grid over points, so that the corners near a triangle are found
// without walking the whole polygon.
class PointGrid {
public:
    // items: (id, point) pairs.
    explicit PointGrid(const std::vector<std::pair<int, Point2>>& items)
    {
        double maxX = -INFINITY, maxY = -INFINITY;
        for (const auto& [id, p] : items) {
            x0_ = std::min(x0_, p.x), y0_ = std::min(y0_, p.y);
            maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
        }
        side_ = std::max(1, int(std::sqrt(double(items.size()) / 2)));
        cellW_ = (maxX - x0_) / side_, cellH_ = (maxY - y0_) / side_;
        std::vector<int> counts(size_t(side_) * side_ + 1, 0);
        for (const auto& item : items)
            ++counts[cellOf(item.second.x, item.second.y) + 1];
        for (size_t i = 1; i < counts.size(); ++i)
            counts[i] += counts[i - 1];
        start_ = counts;
        ids_.resize(items.size());
        for (const auto& [id, p] : items)
            ids_[size_t(counts[cellOf(p.x, p.y)]++)] = id;
    }

    // Calls f(id) for the points in cells that meet the box, until f says stop.
    template <class F>
    bool anyIn(double xLo, double yLo, double xHi, double yHi, F f) const
    {
        const int c0 = column(xLo), c1 = column(xHi), r0 = row(yLo), r1 = row(yHi);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = size_t(r) * side_ + c;
                for (int i = start_[cell]; i < start_[cell + 1]; ++i)
                    if (f(ids_[size_t(i)]))
                        return true;
            }
        return false;
    }

private:
    int column(double x) const { return cellW_ > 0 ? std::clamp(int((x - x0_) / cellW_), 0, side_ - 1) : 0; }
    int row(double y) const { return cellH_ > 0 ? std::clamp(int((y - y0_) / cellH_), 0, side_ - 1) : 0; }
    size_t cellOf(double x, double y) const { return size_t(row(y)) * side_ + column(x); }

    double x0_ = INFINITY, y0_ = INFINITY, cellW_ = 0, cellH_ = 0;
    int side_ = 1;
    std::vector<int> start_, ids_;
};

// Ear clipping over a circular list of polygon corners. Holes are first
// joined to their outer ring by bridges (two coincident edges), which turns
// every region into one counter-clockwise ring.
class EarClipper {
public:
    EarClipper(const std::vector<Point2>& pts, double areaEpsilon) : pts_(pts), epsilon_(areaEpsilon) {}

    // The ring must be counter-clockwise, each hole clockwise.
    void addRegion(const std::vector<uint32_t>& outer, std::vector<std::vector<uint32_t>> holes)
    {
        const int start = makeRing(outer);
        std::sort(holes.begin(), holes.end(), [this](const auto& a, const auto& b) { return maxX(a) > maxX(b); });
        for (const auto& hole : holes)
            bridge(start, makeRing(hole));
        clip(start);
    }

    std::vector<uint32_t> takeTriangles() { return std::move(triangles_); }

private:
    struct Node {
        uint32_t index;
        int prev, next;
        bool removed = false;
    };

    const Point2& at(int n) const { return pts_[nodes_[n].index]; }

    double maxX(const std::vector<uint32_t>& ring) const
    {
        double x = -std::numeric_limits<double>::infinity();
        for (uint32_t i : ring)
            x = std::max(x, pts_[i].x);
        return x;
    }

    int makeRing(const std::vector<uint32_t>& ring)
    {
        const int first = int(nodes_.size());
        const int count = int(ring.size());
        for (int i = 0; i < count; ++i)
            nodes_.push_back({ring[i], first + (i + count - 1) % count, first + (i + 1) % count});
        return first;
    }

    void unlink(int n)
    {
        nodes_[n].removed = true;
        nodes_[nodes_[n].prev].next = nodes_[n].next;
        nodes_[nodes_[n].next].prev = nodes_[n].prev;
    }

    // Joins the hole ring to the outer ring by a bridge from the hole's
    // rightmost corner to an outer corner it can see.
    void bridge(int outer, int hole)
    {
        int m = hole;
        for (int n = nodes_[hole].next; n != hole; n = nodes_[n].next)
            if (at(n).x > at(m).x)
                m = n;
        const int p = visibleCorner(outer, m);
        if (p < 0)
            return;  // the hole is not inside this ring; leave it out
        // p -> m ... (around the hole) ... m' -> p' -> (rest of the outer ring)
        const int m2 = int(nodes_.size());
        nodes_.push_back({nodes_[m].index, nodes_[m].prev, -1});
        const int p2 = int(nodes_.size());
        nodes_.push_back({nodes_[p].index, m2, nodes_[p].next});
        nodes_[m2].next = p2;
        nodes_[nodes_[m].prev].next = m2;
        nodes_[nodes_[p].next].prev = p2;
        nodes_[p].next = m;
        nodes_[m].prev = p;
    }

    // An outer corner that the segment from hole corner m reaches without
    // crossing the ring: cast a ray towards +x, take the nearest edge hit,
    // then prefer any reflex corner inside the triangle so formed.
    int visibleCorner(int outer, int m) const
    {
        const Point2 hp = at(m);
        double nearest = std::numeric_limits<double>::infinity();
        int candidate = -1;
        int n = outer;
        do {
            const Point2& a = at(n);
            const Point2& b = at(nodes_[n].next);
            if (hp.y <= std::max(a.y, b.y) && hp.y >= std::min(a.y, b.y) && a.y != b.y) {
                const double x = a.x + (hp.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x >= hp.x && x < nearest) {
                    nearest = x;
                    candidate = a.x > b.x ? n : nodes_[n].next;
                    if (x == hp.x)
                        return candidate;
                }
            }
            n = nodes_[n].next;
        } while (n != outer);
        if (candidate < 0)
            return -1;
        const Point2 hit{nearest, hp.y};
        const Point2 cp = at(candidate);
        int best = candidate;
        double bestTan = std::numeric_limits<double>::infinity();
        n = outer;
        do {
            const Point2& q = at(n);
            if (n != candidate && q.x >= hp.x && !samePoint(q, hp) && isReflex(n) &&
                inTriangle(hp.y < cp.y ? hp : hit, cp, hp.y < cp.y ? hit : hp, q)) {
                const double tan = std::abs(q.y - hp.y) / (q.x - hp.x);
                if (tan < bestTan) {
                    bestTan = tan;
                    best = n;
                }
            }
            n = nodes_[n].next;
        } while (n != outer);
        // An earlier bridge leaves two corners at one place; take the one
        // whose corner opens towards the hole.
        n = outer;
        do {
            if (samePoint(at(n), at(best)) && opensTowards(n, hp))
                return n;
            n = nodes_[n].next;
        } while (n != outer);
        return best;
    }

    // Whether the ring's inside at corner n holds the direction to t.
    bool opensTowards(int n, const Point2& t) const
    {
        const Point2 &prev = at(nodes_[n].prev), &p = at(n), &next = at(nodes_[n].next);
        const bool leftOfNext = cross2(p, next, t) >= 0.0, leftOfPrev = cross2(prev, p, t) >= 0.0;
        return cross2(prev, p, next) >= 0.0 ? leftOfNext && leftOfPrev : leftOfNext || leftOfPrev;
    }

    bool isReflex(int n) const { return cross2(at(nodes_[n].prev), at(n), at(nodes_[n].next)) < 0.0; }

    // Inside or on the border of the triangle (either winding).
    static bool inTriangle(const Point2& a, const Point2& b, const Point2& c, const Point2& p)
    {
        const double d1 = cross2(a, b, p), d2 = cross2(b, c, p), d3 = cross2(c, a, p);
        const bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
        const bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(hasNeg && hasPos);
    }

    // A convex corner whose triangle holds no other reflex or flat corner
    // (only those can stand inside an ear of a simple polygon).
    bool isEar(int n) const
    {
        const int pn = nodes_[n].prev, nn = nodes_[n].next;
        const Point2 &a = at(pn), &b = at(n), &c = at(nn);
        if (cross2(a, b, c) <= epsilon_)
            return false;
        return !grid_->anyIn(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                             std::max({a.y, b.y, c.y}), [&](int q) {
                                 if (nodes_[q].removed || q == pn || q == n || q == nn)
                                     return false;
                                 const Point2& p = at(q);
                                 if (samePoint(p, a) || samePoint(p, b) || samePoint(p, c))
                                     return false;
                                 return !(cross2(at(nodes_[q].prev), p, at(nodes_[q].next)) > 0.0) &&
                                        inTriangle(a, b, c, p);
                             });
    }

    void emit(int n)
    {
        triangles_.insert(triangles_.end(),
                          {nodes_[nodes_[n].prev].index, nodes_[n].index, nodes_[nodes_[n].next].index});
    }

    // Every step removes one corner, so this ends after at most as many steps
    // as there are corners. When no proper ear is left (rounding, or input
    // that is not simple) a flat corner is dropped, else a convex corner is
    // cut regardless.
    void clip(int start)
    {
        std::vector<std::pair<int, Point2>> corners{{start, at(start)}};
        for (int n = nodes_[start].next; n != start; n = nodes_[n].next)
            corners.push_back({n, at(n)});
        int size = int(corners.size());
        grid_.emplace(corners);
        int n = start;
        int stop = n;
        while (size > 2) {
            if (isEar(n)) {
                emit(n);
            } else if (nodes_[n].next != stop) {
                n = nodes_[n].next;
                continue;
            } else {
                n = fallbackCorner(n);
                if (n < 0)
                    return;
            }
            const int next = nodes_[n].next;
            unlink(n);
            --size;
            // Moving on past the next corner spreads the cuts around the
            // ring instead of fanning from one corner into slivers.
            n = stop = nodes_[next].next;
        }
    }

    // After a full turn without an ear: a corner to remove, emitting a
    // triangle when it is convex; -1 when none is left.
    int fallbackCorner(int around)
    {
        int n = around;
        int convex = -1;
        do {
            const double c = cross2(at(nodes_[n].prev), at(n), at(nodes_[n].next));
            if (std::abs(c) <= epsilon_)
                return n;
            if (c > 0.0 && convex < 0)
                convex = n;
            n = nodes_[n].next;
        } while (n != around);
        if (convex >= 0)
            emit(convex);
        return convex;
    }

    const std::vector<Point2>& pts_;
    double epsilon_;
    std::vector<Node> nodes_;
    std::optional<PointGrid> grid_;
    std::vector<uint32_t> triangles_;
};

// A contour with repeated neighbours (and a repeated first point at the end)
// removed; empty when fewer than three corners remain.
std::vector<uint32_t> cleanRing(const std::vector<Point2>& pts, uint32_t first, size_t count)
{
    std::vector<uint32_t> ring;
    for (uint32_t i = first; i < first + count; ++i)
        if (ring.empty() || !samePoint(pts[ring.back()], pts[i]))
            ring.push_back(i);
    while (ring.size() > 1 && samePoint(pts[ring.back()], pts[ring.front()]))
        ring.pop_back();
    if (ring.size() < 3)
        ring.clear();
    return ring;
}

}  // namespace

std::vector<uint32_t> triangulate(const std::vector<std::vector<Vector3D>>& contours)
{
    size_t total = 0;
    for (const auto& contour : contours) {
        for (const Vector3D& p : contour)
            if (!p.isFinite())
                return {};
        total += contour.size();
    }
    if (total < 3 || total > kMaxPoints || contours.size() > kMaxContours)
        return {};

    // The plane: the first contour's Newell normal sets it and the winding.
    Vector3D normal;
    for (const auto& contour : contours) {
        normal = newellNormal(contour);
        if (normal.length() > 0.0)
            break;
    }
    normal = unitOr(normal, {});
    if (!(normal.length() > 0.0))
        return {};
    const Vector3D helper = std::abs(normal.X) < 0.6 ? Vector3D{1, 0, 0} : Vector3D{0, 1, 0};
    const Vector3D e1 = unitOr(helper.cross(normal), {1, 0, 0});
    const Vector3D e2 = normal.cross(e1);

    std::vector<Point2> pts;
    pts.reserve(total);
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    for (const auto& contour : contours)
        for (const Vector3D& p : contour) {
            pts.push_back({p.dot(e1), p.dot(e2)});
            minX = std::min(minX, pts.back().x), maxX = std::max(maxX, pts.back().x);
            minY = std::min(minY, pts.back().y), maxY = std::max(maxY, pts.back().y);
        }
    const double extent = std::max(maxX - minX, maxY - minY);
    if (!(extent > 0.0) || !std::isfinite(extent))
        return {};
    const double epsilon = extent * extent * 1e-14;

    std::vector<std::vector<uint32_t>> rings;
    uint32_t first = 0;
    for (const auto& contour : contours) {
        auto ring = cleanRing(pts, first, contour.size());
        first += uint32_t(contour.size());
        if (!ring.empty() && std::abs(signedArea(pts, ring)) > epsilon)
            rings.push_back(std::move(ring));
    }

    // Even-odd: a ring inside an even number of others bounds a region, one
    // inside an odd number is a hole of the innermost ring around it.
    const size_t count = rings.size();
    std::vector<std::array<double, 4>> boxes;
    for (const auto& ring : rings) {
        std::array<double, 4> box{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (uint32_t i : ring)
            box = {std::min(box[0], pts[i].x), std::min(box[1], pts[i].y), std::max(box[2], pts[i].x),
                   std::max(box[3], pts[i].y)};
        boxes.push_back(box);
    }
    std::vector<std::vector<bool>> contains(count, std::vector<bool>(count, false));  // [outer][inner]
    std::vector<int> depth(count, 0);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j) {
            const Point2& p = pts[rings[i][0]];
            const auto& b = boxes[j];
            if (i != j && p.x >= b[0] && p.y >= b[1] && p.x <= b[2] && p.y <= b[3] && insideRing(pts, rings[j], p)) {
                contains[j][i] = true;
                ++depth[i];
            }
        }
    std::vector<int> parent(count, -1);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j)
            if (contains[j][i] && depth[j] == depth[i] - 1)
                parent[i] = int(j);

    EarClipper clipper(pts, epsilon);
    for (size_t i = 0; i < rings.size(); ++i) {
        if (depth[i] % 2 != 0)
            continue;
        auto outer = rings[i];
        if (signedArea(pts, outer) < 0.0)
            std::reverse(outer.begin(), outer.end());
        std::vector<std::vector<uint32_t>> holes;
        for (size_t j = 0; j < rings.size(); ++j)
            if (parent[j] == int(i) && depth[j] % 2 != 0) {
                holes.push_back(rings[j]);
                if (signedArea(pts, holes.back()) > 0.0)
                    std::reverse(holes.back().begin(), holes.back().end());
            }
        clipper.addRegion(outer, std::move(holes));
    }
    std::vector<uint32_t> triangles = clipper.takeTriangles();
    if (triangles.empty() && !rings.empty()) {
        // Contours that cross one another have no clean nesting and may leave
        // no region at all: then each contour is drawn as a region of its own,
        // which shows their union rather than nothing.
        EarClipper each(pts, epsilon);
        for (auto ring : rings) {
            if (signedArea(pts, ring) < 0.0)
                std::reverse(ring.begin(), ring.end());
            each.addRegion(ring, {});
        }
        triangles = each.takeTriangles();
    }
    return triangles;
}

Vector3D faceNormal(const Vector3D& a, const Vector3D& b, const Vector3D& c)
{
    return unitOr((b - a).cross(c - a), {0, 0, 1});
}

std::vector<Vector3D> smoothNormals(const std::vector<Vector3D>& positions, const std::vector<uint32_t>& triangles)
{
    std::vector<Vector3D> sums(positions.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size())
            continue;
        // The unnormalised cross product weighs each face by its area.
        const Vector3D n = (positions[b] - positions[a]).cross(positions[c] - positions[a]);
        if (!n.isFinite())
            continue;
        for (uint32_t i : {a, b, c})
            sums[i] = sums[i] + n;
    }
    for (Vector3D& n : sums)
        n = unitOr(n, {0, 0, 1});
    return sums;
}

}  // namespace tess
