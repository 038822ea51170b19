// Feeds arbitrary bytes to the 3DMF reader. Besides the sanitizers' checks,
// whatever model comes out must be safe to draw.

#include "io/Reader3DMF.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {
// Stops the run at once, so each broken rule shows as a crash the fuzzer records with its input.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tmf::ReadResult r = tmf::readMemory(data, size);
    // A read gives either a model or an error message: never both, never neither.
    require(!r.model == !r.error.empty());
    if (!r.model)
        return 0;
    const model::Model& m = *r.model;
    require(m.bounds.has_value() && std::isfinite(m.bounds->radius));
    for (const model::Mesh& mesh : m.meshes) {
        // Indices a primitive takes: three for triangles, two for lines, one otherwise; a mesh
        // must hold whole primitives and at least one.
        const size_t per = mesh.primitive == model::Primitive::Triangles ? 3
                           : mesh.primitive == model::Primitive::Lines   ? 2
                                                                         : 1;
        require(mesh.indices.size() % per == 0 && !mesh.indices.empty());
        for (uint32_t i : mesh.indices)
            require(i < mesh.vertices.size());
        require(mesh.colors.empty() || mesh.colors.size() == mesh.vertices.size());
        require(mesh.texCoords.empty() || mesh.texCoords.size() == mesh.vertices.size());
        // -1 stands for no texture; any other value must index the model's textures.
        require(mesh.texture >= -1 && mesh.texture < int(m.textures.size()));
    }
    for (const model::Texture& t : m.textures)
        require(t.rgba.size() == size_t(t.width) * t.height * 4);
    return 0;
}
