#include "Model.h"

#include "Parallel.h"

#include <algorithm>
#include <cmath>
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

bool finite3(const float* p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Folds `visit` over every vertex with a finite position, in slices of tens
// of thousands of vertices on threads of their own, and joins the slices'
// results with `join`.
template <class Result, class Visit, class Join>
Result scanVertices(const std::vector<Mesh>& meshes, Visit visit, Join join)
{
    Result total{};
    for (const Mesh& m : meshes) {
        const size_t n = m.vertices.size();
        std::vector<Result> results(std::max<size_t>(1, n / kVertexGrain));
        parallelFor(results.size(), 1, [&](size_t first, size_t last) {
            for (size_t s = first; s < last; ++s) {
                const Vertex* v = m.vertices.data() + s * kVertexGrain;
                const Vertex* end = s + 1 == results.size() ? m.vertices.data() + n : v + kVertexGrain;
                for (; v != end; ++v)
                    if (finite3(v->position))
                        visit(results[s], *v);
            }
        });
        for (const Result& r : results)
            join(total, r);
    }
    return total;
}
}  // namespace

size_t Model::triangleCount() const { return countOf(meshes, Primitive::Triangles, 3); }
size_t Model::lineCount() const { return countOf(meshes, Primitive::Lines, 2); }
size_t Model::pointCount() const { return countOf(meshes, Primitive::Points, 1); }

void Model::computeBounds()
{
    // Centre of the axis-aligned box, radius to the farthest vertex: cheap and
    // close enough to the smallest sphere for framing the object. Large
    // models are scanned on several threads.
    struct Box {
        double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
        double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        bool any = false;
    };
    const Box box = scanVertices<Box>(meshes, [](Box& b, const Vertex& v) {
        b.any = true;
        for (int i = 0; i < 3; ++i) {
            b.lo[i] = std::min(b.lo[i], double(v.position[i]));
            b.hi[i] = std::max(b.hi[i], double(v.position[i]));
        }
    }, [](Box& into, const Box& b) {
        into.any = into.any || b.any;
        for (int i = 0; i < 3; ++i) {
            into.lo[i] = std::min(into.lo[i], b.lo[i]);
            into.hi[i] = std::max(into.hi[i], b.hi[i]);
        }
    });
    if (!box.any) {
        bounds.reset();
        return;
    }
    Sphere s;
    for (int i = 0; i < 3; ++i)
        s.center[i] = float((box.lo[i] + box.hi[i]) / 2.0);
    const double r2 = scanVertices<double>(meshes, [&s](double& r, const Vertex& v) {
        double d2 = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double d = double(v.position[i]) - s.center[i];
            d2 += d * d;
        }
        r = std::max(r, d2);
    }, [](double& into, double r) { into = std::max(into, r); });
    s.radius = r2 > 0.0 ? float(std::sqrt(r2)) : 1.0f;
    if (!std::isfinite(s.radius)) {
        bounds.reset();
        return;
    }
    bounds = s;
}

}  // namespace model
