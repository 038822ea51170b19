#include "ModelAssembler.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tmf {

bool ModelAssembler::Look::operator==(const Look& o) const
{
    return primitive == o.primitive && texture == o.texture && lit == o.lit && translucent == o.translucent &&
           specularControl == o.specularControl && std::equal(specular, specular + 3, o.specular);
}

size_t ModelAssembler::LookHash::operator()(const Look& look) const
{
    // Zero and minus zero are one value: both hash as zero.
    const auto bits = [](float f) { return f == 0.0f ? 0u : std::bit_cast<uint32_t>(f); };
    size_t h = size_t(look.primitive) | size_t(uint32_t(look.texture)) << 8 | size_t(look.lit) << 40 |
               size_t(look.translucent) << 41;
    for (float f : {look.specularControl, look.specular[0], look.specular[1], look.specular[2]})
        h = h * 0x9E3779B97F4A7C15ull ^ bits(f);
    return h;
}

void ModelAssembler::add(model::Primitive primitive, const Material& material, bool translucent,
                         std::vector<model::Vertex>&& vertices, std::vector<uint32_t>&& indices)
{
    if (vertices.empty() || indices.empty())
        return;
    vertices_ += vertices.size();
    Look look{primitive, material.texture, material.lit, translucent, material.specularControl,
              {material.specular[0], material.specular[1], material.specular[2]}};
    std::vector<size_t>& alike = meshesByLook_[look];
    for (size_t i : alike) {
        model::Mesh& m = model_.meshes[i];
        if (m.vertices.size() + vertices.size() > std::numeric_limits<uint32_t>::max())
            continue;
        // Appending lets the arrays grow geometrically: many small pieces
        // cost time in proportion to their total size.
        const uint32_t base = uint32_t(m.vertices.size());
        m.vertices.insert(m.vertices.end(), vertices.begin(), vertices.end());
        const size_t first = m.indices.size();
        m.indices.insert(m.indices.end(), indices.begin(), indices.end());
        for (size_t k = first; k < m.indices.size(); ++k)
            m.indices[k] += base;
        return;
    }
    alike.push_back(model_.meshes.size());
    model::Mesh& m = model_.meshes.emplace_back();
    m.primitive = primitive;
    m.texture = material.texture;
    std::copy(material.specular, material.specular + 3, m.specularColor);
    m.specularControl = material.specularControl;
    m.lit = material.lit;
    m.translucent = translucent;
    m.vertices = std::move(vertices);
    m.indices = std::move(indices);
}

}  // namespace tmf
