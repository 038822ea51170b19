#include "Model.h"

#include <algorithm>
#include <cmath>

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
}  // namespace

size_t Model::triangleCount() const { return countOf(meshes, Primitive::Triangles, 3); }
size_t Model::lineCount() const { return countOf(meshes, Primitive::Lines, 2); }
size_t Model::pointCount() const { return countOf(meshes, Primitive::Points, 1); }

void Model::computeBounds()
{
    // Centre of the axis-aligned box, radius to the farthest vertex: cheap and
    // close enough to the smallest sphere for framing the object.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool any = false;
    for (const Mesh& m : meshes)
        for (const Vertex& v : m.vertices) {
            if (!finite3(v.position))
                continue;
            any = true;
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], double(v.position[i]));
                hi[i] = std::max(hi[i], double(v.position[i]));
            }
        }
    if (!any) {
        bounds.reset();
        return;
    }
    Sphere s;
    for (int i = 0; i < 3; ++i)
        s.center[i] = float((lo[i] + hi[i]) / 2.0);
    double r2 = 0.0;
    for (const Mesh& m : meshes)
        for (const Vertex& v : m.vertices) {
            if (!finite3(v.position))
                continue;
            double d2 = 0.0;
            for (int i = 0; i < 3; ++i) {
                const double d = double(v.position[i]) - s.center[i];
                d2 += d * d;
            }
            r2 = std::max(r2, d2);
        }
    s.radius = float(std::sqrt(r2));
    if (!std::isfinite(s.radius)) {
        bounds.reset();
        return;
    }
    bounds = s;
}

}  // namespace model
