/*
 * Collects the surface attributes that file nodes give into Attributes values, following reference
 * nodes to what they name, with has bits recording which fields were set. Sets are read member by
 * member, and set lists are spread over numbered slots. One Attributes can be laid over another so
 * that only the fields it set replace the ones below.
 */
#include "Attributes.h"

#include "ObjectCodes.h"
#include "Objects.h"

#include <algorithm>
#include <cstring>

namespace tmf {

namespace {
constexpr int kMaxReferenceHops = 64;
}

const Node* resolved(const Node* node)
{
    // The hop cap stops a looping chain; reaching it, or a reference without ReferenceData, yields
    // null, while a null or non-reference node is returned unchanged.
    for (int hops = 0; node && node->type == code::Reference; ++hops) {
        const auto* ref = node->as<ReferenceData>();
        if (!ref || hops == kMaxReferenceHops)
            return nullptr;
        node = ref->target;
    }
    return node;
}

void Attributes::overlay(const Attributes& top)
{
    const auto take = [&](Bit b, float* dst, const float* src, size_t n) {
        if (top.given(b))
            std::memcpy(dst, src, n * sizeof(float));
    };
    take(Diffuse, diffuse, top.diffuse, 3);
    take(Specular, specular, top.specular, 3);
    take(SpecularControl, &specularControl, &top.specularControl, 1);
    take(Transparency, transparency, top.transparency, 3);
    take(Normal, normal, top.normal, 3);
    take(SurfaceUV, surfaceUV, top.surfaceUV, 2);
    take(ShadingUV, shadingUV, top.shadingUV, 2);
    if (top.given(Highlight))
        highlight = top.highlight;
    if (top.given(Shader))
        shader = top.shader;
    has |= top.has;
}

void Attributes::add(const Node& attribute)
{
    if (attribute.type == code::TextureShader) {
        shader = &attribute;
        has |= Shader;
        return;
    }
    // Every other attribute needs an AttributeValue; without one, or with an unlisted type,
    // nothing changes. A later attribute of the same kind overwrites an earlier one.
    const auto* value = attribute.as<AttributeValue>();
    if (!value)
        return;
    const float* v = value->v;
    switch (attribute.type) {
    case code::DiffuseColor: std::copy(v, v + 3, diffuse); has |= Diffuse; break;
    case code::SpecularColor: std::copy(v, v + 3, specular); has |= Specular; break;
    case code::SpecularControl: specularControl = v[0]; has |= SpecularControl; break;
    case code::TransparencyColor: std::copy(v, v + 3, transparency); has |= Transparency; break;
    case code::Normal: std::copy(v, v + 3, normal); has |= Normal; break;
    case code::SurfaceUV: std::copy(v, v + 2, surfaceUV); has |= SurfaceUV; break;
    case code::ShadingUV: std::copy(v, v + 2, shadingUV); has |= ShadingUV; break;
    case code::HighlightState: highlight = v[0] != 0; has |= Highlight; break;
    default: break;
    }
}

void Attributes::addSet(const Node* set)
{
    set = resolved(set);
    if (!set || set->type != code::AttributeSet)
        return;
    for (const Node* child : set->children) {
        const Node* c = resolved(child);
        // A set may hold another through a reference; it may not hold itself.
        if (c && c->type == code::AttributeSet && c != set && child->type == code::Reference) {
            // A set reached through a reference is flattened one level: its members are added, but
            // sets nested inside it are skipped.
            for (const Node* inner : c->children)
                if (const Node* a = resolved(inner); a && a->type != code::AttributeSet)
                    add(*a);
        } else if (c) {
            add(*c);
        }
    }
}

std::vector<Attributes> slotAttributes(const Node* list, size_t slots)
{
    const auto* data = list ? list->as<SetListData>() : nullptr;
    if (!data)
        return {};
    std::vector<Attributes> out(slots);
    std::vector<const Node*> sets;
    for (const Node* child : list->children)
        if (const Node* s = resolved(child); s && s->type == code::AttributeSet)
            sets.push_back(s);
    size_t next = 0;
    // The k-th index names the slot of the k-th set: with 3 slots, indices {0, 5, 2} and sets A,
    // B, C, slot 0 gets A, B is used up by 5, and slot 2 gets C.
    if (!data->exclude) {
        for (uint32_t slot : data->indices)
            if (next < sets.size()) {
                const Node* set = sets[next++];
                if (slot < slots)
                    out[slot].addSet(set);
            }
        return out;
    }
    // Here the indices name slots that get no set, and the sets go in order to the rest: 4 slots,
    // indices {1} and sets A, B give A to slot 0, B to slot 2, and nothing to slot 3.
    std::vector<bool> excluded(slots, false);
    for (uint32_t slot : data->indices)
        if (slot < slots)
            excluded[slot] = true;
    for (size_t slot = 0; slot < slots && next < sets.size(); ++slot)
        if (!excluded[slot])
            out[slot].addSet(sets[next++]);
    return out;
}

}  // namespace tmf
