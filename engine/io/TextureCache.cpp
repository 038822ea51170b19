/*
 * Maps a texture shader node to its drawn texture. get() scans the shader's resolved children for
 * the first pixmap or mipmap picture, the boundary setting and the UV transform, then asks
 * texture() for the index of the model texture. Both steps are cached: byShader_ per shader node,
 * and byPicture_ per picture and pair of repeat flags. A picture is therefore decoded and appended
 * to model_.textures once for each pair of flags. A failed decode is cached as -1, so it is warned
 * about only once.
 */
#include "TextureCache.h"

#include "Attributes.h"
#include "ObjectCodes.h"
#include "Objects.h"
#include "Warnings.h"
#include "tessellate/Pixmap.h"

namespace tmf {

const ShaderTexture& TextureCache::get(const Node* shader)
{
    const auto found = byShader_.find(shader);
    if (found != byShader_.end())
        return found->second;
    ShaderTexture st;
    const Node* picture = nullptr;
    bool repeatU = true, repeatV = true;
    // A null shader gets the default entry, with texture -1.
    for (const Node* child : shader ? shader->children : std::vector<Node*>{}) {
        const Node* c = resolved(child);
        if (!c)
            continue;
        if (c->type == code::PixmapTexture || c->type == code::MipmapTexture) {
            // Only the first picture counts; any later ones are ignored.
            if (!picture)
                picture = c;
        } else if (const auto* boundary = c->type == code::Shader ? c->as<Setting>() : nullptr) {
            // A later boundary setting overrides an earlier one. value applies to U and second to
            // V.
            repeatU = boundary->value != 1;  // Clamp; Wrap and Mirror repeat
            repeatV = boundary->second != 1;
        } else if (const auto* m = c->type == code::ShaderUVTransform ? c->as<Matrix4>() : nullptr) {
            st.uvTransform = *m;
            // An identity matrix is still stored, but transformsUV stays false so callers can skip
            // it.
            st.transformsUV = !m->isIdentity();
        }
    }
    if (picture)
        st.texture = texture(picture, repeatU, repeatV);
    // References into an unordered_map stay valid when later insertions rehash it, so the returned
    // reference outlives further calls.
    return byShader_.emplace(shader, st).first->second;
}

int TextureCache::texture(const Node* picture, bool repeatU, bool repeatV)
{
    // The repeat flags are part of the key because they are stored in the texture, so a picture
    // used with Clamp and with Wrap becomes two textures.
    const auto key = std::make_tuple(picture, repeatU, repeatV);
    const auto found = byPicture_.find(key);
    if (found != byPicture_.end())
        return found->second;
    int index = -1;
    const auto* data = picture->as<PixmapData>();
    model::Texture t;
    std::string error;
    if (data && tess::decodePixmap(data->desc, data->image.data(), data->image.size(), t, error)) {
        t.repeatU = repeatU;
        t.repeatV = repeatV;
        // The index is the size before push_back, which is where the new texture lands.
        index = int(model_.textures.size());
        model_.textures.push_back(std::move(t));
    } else {
        warnings_.add("a texture could not be decoded" + (error.empty() ? std::string() : ": " + error));
    }
    byPicture_.emplace(key, index);
    return index;
}

}  // namespace tmf
