#include "Polygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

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
// without walking the whole polygon. Points may leave it and come back.
class PointGrid {
public:
    // items: (id, point) pairs; ids are small non-negative numbers.
    explicit PointGrid(const std::vector<std::pair<int, Point2>>& items)
    {
        double maxX = -INFINITY, maxY = -INFINITY;
        int maxId = 0;
        for (const auto& [id, p] : items) {
            x0_ = std::min(x0_, p.x), y0_ = std::min(y0_, p.y);
            maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
            maxId = std::max(maxId, id);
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
        cell_.assign(size_t(maxId) + 1, -1);
        slot_.assign(size_t(maxId) + 1, -1);
        for (const auto& [id, p] : items) {
            const size_t cell = cellOf(p.x, p.y);
            cell_[size_t(id)] = int(cell);
            slot_[size_t(id)] = counts[cell];
            ids_[size_t(counts[cell]++)] = id;
        }
        end_.assign(start_.begin() + 1, start_.end());
    }

    bool contains(int id) const { return slot_[size_t(id)] < end_[size_t(cell_[size_t(id)])]; }
    // Takes the point out of the searches, or puts it back.
    void remove(int id) { swapAt(id, --end_[size_t(cell_[size_t(id)])]); }
    void insert(int id) { swapAt(id, end_[size_t(cell_[size_t(id)])]++); }

    // Calls f(id) for the points in cells that meet the box, until f says
    // stop; the id it stopped at, or -1.
    template <class F>
    int find(double xLo, double yLo, double xHi, double yHi, F f) const
    {
        const int c0 = column(xLo), c1 = column(xHi), r0 = row(yLo), r1 = row(yHi);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = size_t(r) * side_ + c;
                for (int i = start_[cell]; i < end_[cell]; ++i)
                    if (f(ids_[size_t(i)]))
                        return ids_[size_t(i)];
            }
        return -1;
    }

private:
    int column(double x) const { return cellW_ > 0 ? std::clamp(int((x - x0_) / cellW_), 0, side_ - 1) : 0; }
    int row(double y) const { return cellH_ > 0 ? std::clamp(int((y - y0_) / cellH_), 0, side_ - 1) : 0; }
    size_t cellOf(double x, double y) const { return size_t(row(y)) * side_ + column(x); }
    // Moves the id to slot i of its cell, and what was there to its slot.
    void swapAt(int id, int i)
    {
        const int other = ids_[size_t(i)], from = slot_[size_t(id)];
        ids_[size_t(i)] = id, slot_[size_t(id)] = i;
        ids_[size_t(from)] = other, slot_[size_t(other)] = from;
    }

    double x0_ = INFINITY, y0_ = INFINITY, cellW_ = 0, cellH_ = 0;
    int side_ = 1;
    std::vector<int> start_, end_, ids_;
    std::vector<int> cell_, slot_;  // per id: its cell, its place in ids_
};

// Ear clipping over a circular list of polygon corners. Holes are first
// joined to their outer ring by bridges (two coincident edges), which turns
// every region into one counter-clockwise ring.
//
// The corners are cut in the order of the plain method: from where the last
// cut left off, the first ear along the ring. Finding it does not test every
// corner again: a corner found not to be an ear stays so until a neighbour
// of it goes or the corner that stood in its triangle (its witness) goes or
// turns convex, and only the corners still in doubt are tested. Only reflex
// and flat corners can stand in an ear, so only they are searched for. Past
// a bound on that search (input far from a simple polygon) corners are cut as
// soon as they are convex, which still ends in time proportional to the size.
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
        int rank = 0;         // place along the ring as clipping starts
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

    double turn(int n) const { return cross2(at(nodes_[n].prev), at(n), at(nodes_[n].next)); }
    bool isReflex(int n) const { return turn(n) < 0.0; }

    // Inside or on the border of the triangle (either winding).
    static bool inTriangle(const Point2& a, const Point2& b, const Point2& c, const Point2& p)
    {
        const double d1 = cross2(a, b, p), d2 = cross2(b, c, p), d3 = cross2(c, a, p);
        const bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
        const bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(hasNeg && hasPos);
    }

    // A convex corner whose triangle holds no other reflex or flat corner
    // (only those can stand inside an ear of a simple polygon). When it is
    // not an ear for that reason, the corner in its triangle is its witness.
    bool isEar(int n)
    {
        const int pn = nodes_[n].prev, nn = nodes_[n].next;
        const Point2 &a = at(pn), &b = at(n), &c = at(nn);
        if (cross2(a, b, c) <= epsilon_)
            return false;
        if (searched_ > searchBound_)
            return true;
        const int witness = grid_->find(
            std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
            std::max({a.y, b.y, c.y}), [&](int q) {
                ++searched_;
                if (q == pn || q == n || q == nn)
                    return false;
                const Point2& p = at(q);
                if (samePoint(p, a) || samePoint(p, b) || samePoint(p, c))
                    return false;
                return inTriangle(a, b, c, p);
            });
        if (witness < 0)
            return true;
        witnessOf_[size_t(witness)].push_back(n);
        return false;
    }

    void emit(int n)
    {
        triangles_.insert(triangles_.end(),
                          {nodes_[nodes_[n].prev].index, nodes_[n].index, nodes_[nodes_[n].next].index});
    }

    // A corner is in doubt whether it is an ear: it is tested again.
    void doubt(int n) { inDoubt_.insert(nodes_[n].rank); }

    // Files the corner under what its turn makes it: reflex or flat corners
    // can stand in an ear (they are in the grid), flat ones go first when no
    // ear is left, convex ones are cut then.
    void classify(int n, bool wasInGrid)
    {
        const double t = turn(n);
        const int rank = nodes_[n].rank;
        const auto file = [rank](std::set<int>& set, bool in) {
            if (in)
                set.insert(rank);
            else
                set.erase(rank);
        };
        file(flat_, std::abs(t) <= epsilon_);
        file(convex_, t > epsilon_);
        const bool inGrid = !(t > 0.0);
        if (inGrid && !wasInGrid)
            grid_->insert(n);
        if (!inGrid && wasInGrid)
            leaveGrid(n);
    }

    // The corner can no longer stand in an ear: the corners it kept from
    // being ears are in doubt again.
    void leaveGrid(int n)
    {
        grid_->remove(n);
        for (int other : witnessOf_[size_t(n)])
            if (!nodes_[other].removed)
                doubt(other);
        witnessOf_[size_t(n)].clear();
    }

    void unlink(int n)
    {
        Node& node = nodes_[n];
        node.removed = true;
        inDoubt_.erase(node.rank);
        flat_.erase(node.rank);
        convex_.erase(node.rank);
        if (grid_->contains(n))
            leaveGrid(n);
        nodes_[node.prev].next = node.next;
        nodes_[node.next].prev = node.prev;
        for (int neighbour : {node.prev, node.next}) {
            classify(neighbour, grid_->contains(neighbour));
            doubt(neighbour);
        }
    }

    // The first corner of `set` (ranks) from `from` on along the ring; -1
    // when the set is empty.
    int firstFrom(const std::set<int>& set, int from) const
    {
        if (set.empty())
            return -1;
        auto it = set.lower_bound(nodes_[from].rank);
        return byRank_[size_t(it == set.end() ? *set.begin() : *it)];
    }

    // The first ear from corner `from` on along the ring; -1 when there is
    // none.
    int nextEar(int from)
    {
        for (int n; (n = firstFrom(inDoubt_, from)) >= 0;) {
            inDoubt_.erase(nodes_[n].rank);
            if (isEar(n))
                return n;
        }
        return -1;
    }

    // Sets up the search over the ring that starts at `start`.
    void prepare(int start)
    {
        std::vector<std::pair<int, Point2>> corners;
        byRank_.clear();
        int n = start;
        do {
            nodes_[n].rank = int(byRank_.size());
            byRank_.push_back(n);
            corners.push_back({n, at(n)});
            n = nodes_[n].next;
        } while (n != start);
        grid_.emplace(corners);
        witnessOf_.assign(nodes_.size(), {});
        inDoubt_.clear(), flat_.clear(), convex_.clear();
        for (int c : byRank_) {
            doubt(c);
            classify(c, true);
        }
        searched_ = 0;
        searchBound_ = 64 * byRank_.size() + (size_t(1) << 22);
    }

    // Every step removes one corner, so this ends after at most as many steps
    // as there are corners. When no proper ear is left (rounding, or input
    // that is not simple) a flat corner is dropped, else a convex corner is
    // cut regardless.
    void clip(int start)
    {
        prepare(start);
        int size = int(byRank_.size());
        int n = start;
        while (size > 2) {
            int cut = nextEar(n);
            if (cut >= 0) {
                emit(cut);
            } else {
                cut = fallbackCorner(nodes_[n].prev);
                if (cut < 0)
                    return;
            }
            const int next = nodes_[cut].next;
            unlink(cut);
            --size;
            // Moving on past the next corner spreads the cuts around the
            // ring instead of fanning from one corner into slivers.
            n = nodes_[next].next;
        }
    }

    // After a full turn without an ear: a corner to remove, emitting a
    // triangle when it is convex; -1 when none is left. The first flat
    // corner from `around` on, else the first convex one.
    int fallbackCorner(int around)
    {
        const int flat = firstFrom(flat_, around);
        if (flat >= 0)
            return flat;
        const int convex = firstFrom(convex_, around);
        if (convex >= 0)
            emit(convex);
        return convex;
    }

    const std::vector<Point2>& pts_;
    double epsilon_;
    std::vector<Node> nodes_;
    std::vector<uint32_t> triangles_;
    // The ring being clipped.
    std::optional<PointGrid> grid_;           // its reflex and flat corners
    std::vector<int> byRank_;                 // its corners along the ring
    std::set<int> inDoubt_, flat_, convex_;   // ranks
    std::vector<std::vector<int>> witnessOf_; // per corner: corners it keeps from being ears
    size_t searched_ = 0, searchBound_ = 0;   // corners looked at in the grid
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

std::vector<Vector3D> smoothNormals(const std::vector<Vector3D>& positions, std::span<const uint32_t> triangles)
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
