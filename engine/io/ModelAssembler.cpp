#include "ModelAssembler.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tmf {

namespace {
// Appends the piece's stream to the mesh's; where one side has no stream of
// its own, its vertices all have `fill` (respectively `pieceFill`) and a
// stream is made only if the two differ.
template <class T>
void appendStream(std::vector<T>& into, size_t intoCount, const T& fill, const std::vector<T>& piece,
                  size_t pieceCount, const T& pieceFill)
{
    if (into.empty() && piece.empty() && fill == pieceFill)
        return;
    if (into.empty())
        into.assign(intoCount, fill);
    if (piece.empty())
        into.insert(into.end(), pieceCount, pieceFill);
    else
        into.insert(into.end(), piece.begin(), piece.end());
}
}  // namespace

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

void ModelAssembler::add(Piece&& piece)
{
    model::Mesh& p = piece.mesh;
    if (p.vertices.empty() || p.indices.empty())
        return;
    vertices_ += p.vertices.size();
    Look look{p.primitive, p.texture, p.lit, p.translucent, p.specularControl,
              {p.specularColor[0], p.specularColor[1], p.specularColor[2]}};
    std::vector<size_t>& alike = meshesByLook_[look];
    size_t target = model_.meshes.size();
    for (size_t i : alike)
        if (model_.meshes[i].vertices.size() + p.vertices.size() <= std::numeric_limits<uint32_t>::max()) {
            target = i;
            break;
        }
    size_t base = 0;
    if (target == model_.meshes.size()) {
        alike.push_back(target);
        model_.meshes.push_back(std::move(p));
    } else {
        // Appending lets the arrays grow geometrically: many small pieces
        // cost time in proportion to their total size.
        model::Mesh& m = model_.meshes[target];
        base = m.vertices.size();
        const size_t n = p.vertices.size();
        appendStream(m.colors, base, m.color, p.colors, n, p.color);
        appendStream(m.texCoords, base, model::TexCoord{0, 0}, p.texCoords, n, model::TexCoord{0, 0});
        m.vertices.insert(m.vertices.end(), p.vertices.begin(), p.vertices.end());
        const size_t first = m.indices.size();
        m.indices.insert(m.indices.end(), p.indices.begin(), p.indices.end());
        for (size_t k = first; k < m.indices.size(); ++k)
            m.indices[k] += uint32_t(base);
    }
    for (model::Extent& e : piece.extents) {
        e.mesh = target;
        e.first += base;
        extents_.push_back(e);
    }
}

}  // namespace tmf
