#include "MeshPacking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace view {

namespace {

size_t indicesPer(model::Primitive p)
{
    switch (p) {
    case model::Primitive::Triangles:
        return 3;
    case model::Primitive::Lines:
        return 2;
    case model::Primitive::Points:
        break;
    }
    return 1;
}

bool usable(const model::Mesh& mesh, const uint32_t* primitive, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (primitive[i] >= mesh.vertices.size())
            return false;
        const float* p = mesh.vertices[primitive[i]].position;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return false;
    }
    return true;
}

}  // namespace

PackedModel packModel(const model::Model& model)
{
    PackedModel packed;
    size_t total = 0;
    for (const model::Mesh& mesh : model.meshes) {
        packed.vertexBase.push_back(uint32_t(std::min<size_t>(total, std::numeric_limits<uint32_t>::max())));
        total += mesh.vertices.size();
    }
    if (total > std::numeric_limits<uint32_t>::max())
        total = 0;  // more than 32-bit indices can reach: nothing is drawn
    packed.vertexCount = uint32_t(total);

    for (size_t m = 0; m < model.meshes.size() && total > 0; ++m) {
        const model::Mesh& mesh = model.meshes[m];
        const size_t per = indicesPer(mesh.primitive);
        const uint32_t base = packed.vertexBase[m];
        MeshRange range{mesh.primitive, uint32_t(packed.indices.size()), 0, int(m)};
        for (size_t i = 0; i + per <= mesh.indices.size(); i += per) {
            if (!usable(mesh, &mesh.indices[i], per))
                continue;
            for (size_t k = 0; k < per; ++k)
                packed.indices.push_back(mesh.indices[i + k] + base);
        }
        range.count = uint32_t(packed.indices.size() - range.first);
        if (range.count > 0)
            packed.ranges.push_back(range);
    }
    return packed;
}

}  // namespace view
