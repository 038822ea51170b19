#include "ModelAssembler.h"

#include <algorithm>
#include <limits>

namespace tmf {

namespace {
bool sameLook(const model::Mesh& m, model::Primitive p, const Material& mat, bool translucent)
{
    return m.primitive == p && m.texture == mat.texture && m.lit == mat.lit && m.translucent == translucent &&
           m.specularControl == mat.specularControl && std::equal(m.specularColor, m.specularColor + 3, mat.specular);
}
}  // namespace

void ModelAssembler::add(model::Primitive primitive, const Material& material, bool translucent,
                         std::vector<model::Vertex>&& vertices, std::vector<uint32_t>&& indices)
{
    if (vertices.empty() || indices.empty())
        return;
    vertices_ += vertices.size();
    for (model::Mesh& m : model_.meshes) {
        if (!sameLook(m, primitive, material, translucent) ||
            m.vertices.size() + vertices.size() > std::numeric_limits<uint32_t>::max())
            continue;
        const uint32_t base = uint32_t(m.vertices.size());
        m.vertices.insert(m.vertices.end(), vertices.begin(), vertices.end());
        m.indices.reserve(m.indices.size() + indices.size());
        for (uint32_t i : indices)
            m.indices.push_back(base + i);
        return;
    }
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
