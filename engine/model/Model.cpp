#include "Model.h"

#include "Parallel.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace model {

namespace {
size_t countOf(const std::vector<Mesh>& meshes, Primitive p, size_t perPrimitive)
{
    size_t n = 0;
    for (const Mesh& m : meshes)
        if (m.primitive == p)
            n += m.indices.size() / perPrimitive;
    return n;
}

double distance2(const float* p, const Sphere& s)
{
    double d2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double d = double(p[i]) - s.center[i];
        d2 += d * d;
    }
    return d2;
}

const Extent& extentOf(const Extent& e) { return e; }
const Extent& extentOf(const std::pair<double, const Extent*>& e) { return *e.second; }

// Extents per thread when the extents [first, last) of `list` are read:
// threads of their own only when they hold many vertices.
template <class List>
size_t grainFor(const List& list, size_t first, size_t last)
{
    size_t vertices = 0;
    for (size_t i = first; i < last; ++i)
        vertices += extentOf(list[i]).count;
    return vertices >= 2 * kVertexGrain ? 1 : last - first;
}

// The farthest any point of the box can be from the centre, squared: no
// vertex inside it is farther.
double reach2(const Box& b, const Sphere& s)
{
    float corner[3];
    for (int i = 0; i < 3; ++i)
        corner[i] = std::abs(b.lo[i] - s.center[i]) > std::abs(b.hi[i] - s.center[i]) ? b.lo[i] : b.hi[i];
    return distance2(corner, s);
}
}  // namespace

size_t Model::triangleCount() const { return countOf(meshes, Primitive::Triangles, 3); }
size_t Model::lineCount() const { return countOf(meshes, Primitive::Lines, 2); }
size_t Model::pointCount() const { return countOf(meshes, Primitive::Points, 1); }

void Model::computeBounds()
{
    // Slices of tens of thousands of vertices, on threads of their own for
    // large models.
    std::vector<Extent> extents;
    for (size_t m = 0; m < meshes.size(); ++m)
        for (size_t first = 0; first < meshes[m].vertices.size(); first += kExtentVertices)
            extents.push_back({m, first, std::min(kExtentVertices, meshes[m].vertices.size() - first), {}});
    parallelFor(extents.size(), grainFor(extents, 0, extents.size()), [&](size_t begin, size_t end) {
        for (Extent& e : std::span(extents).subspan(begin, end - begin)) {
            const Vertex* v = meshes[e.mesh].vertices.data() + e.first;
            for (const Vertex* last = v + e.count; v != last; ++v)
                if (isFinite(v->position))
                    e.box.include(v->position);
        }
    });
    setBounds(extents);
}

void Model::setBounds(const std::vector<Extent>& extents)
{
    // Centre of the axis-aligned box, radius to the farthest vertex: cheap and
    // close enough to the smallest sphere for framing the object. The radius
    // reads again only the stretches whose box reaches beyond the farthest
    // vertex found so far, farthest reaching first, in ever larger batches.
    Box box;
    for (const Extent& e : extents)
        box.include(e.box);
    if (box.empty()) {
        bounds.reset();
        return;
    }
    Sphere s;
    for (int i = 0; i < 3; ++i)
        s.center[i] = float((double(box.lo[i]) + double(box.hi[i])) / 2.0);
    std::vector<std::pair<double, const Extent*>> byReach;
    for (const Extent& e : extents)
        if (!e.box.empty())
            byReach.emplace_back(reach2(e.box, s), &e);
    std::sort(byReach.begin(), byReach.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t batch = 1;
    double r2 = 0.0;
    for (size_t next = 0; next < byReach.size() && byReach[next].first > r2; batch *= 2) {
        const size_t end = std::min(byReach.size(), next + batch);
        std::vector<double> farthest(end - next, 0.0);
        parallelFor(farthest.size(), grainFor(byReach, next, end), [&](size_t begin, size_t last) {
            for (size_t k = begin; k < last; ++k) {
                const Extent& e = *byReach[next + k].second;
                const Vertex* v = meshes[e.mesh].vertices.data() + e.first;
                double far = 0.0;
                for (const Vertex* stop = v + e.count; v != stop; ++v)
                    if (isFinite(v->position))
                        far = std::max(far, distance2(v->position, s));
                farthest[k] = far;
            }
        });
        r2 = std::max(r2, *std::max_element(farthest.begin(), farthest.end()));
        next = end;
    }
    s.radius = r2 > 0.0 ? float(std::sqrt(r2)) : 1.0f;
    if (!std::isfinite(s.radius)) {
        bounds.reset();
        return;
    }
    bounds = s;
}

}  // namespace model
