#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tmf {

struct Node;

// Follows references to the object they stand for; null when one leads
// nowhere or the chain is too long.
const Node* resolved(const Node* node);
inline Node* resolved(Node* node) { return const_cast<Node*>(resolved(static_cast<const Node*>(node))); }

// What one attribute set says (the attributes it holds, and a surface
// shader); what it does not say is inherited from elsewhere.
struct Attributes {
    enum Bit : uint16_t {
        Diffuse = 1,
        Specular = 2,
        SpecularControl = 4,
        Transparency = 8,
        Normal = 16,
        SurfaceUV = 32,
        ShadingUV = 64,
        Highlight = 128,
        Shader = 256,
    };
    uint16_t has = 0;
    float diffuse[3] = {1, 1, 1};
    float specular[3] = {0.5f, 0.5f, 0.5f};
    float specularControl = 4;
    float transparency[3] = {1, 1, 1};  // opacity per channel: (1, 1, 1) is opaque
    float normal[3] = {0, 0, 1};
    float surfaceUV[2] = {0, 0};
    float shadingUV[2] = {0, 0};
    bool highlight = false;
    const Node* shader = nullptr;  // a TextureShader

    bool given(Bit b) const { return (has & b) != 0; }
    // Takes every attribute that `top` gives.
    void overlay(const Attributes& top);
    // Adds one attribute object, or a surface shader.
    void add(const Node& attribute);
    // Adds what an AttributeSet (or a reference to one) holds.
    void addSet(const Node* set);
    // Texture coordinates: shading UV where given, else surface UV.
    const float* uv() const { return given(ShadingUV) ? shadingUV : given(SurfaceUV) ? surfaceUV : nullptr; }
    float opacity() const { return (transparency[0] + transparency[1] + transparency[2]) / 3.0f; }
};

// The attribute sets of an attribute set list, one per slot of the geometry
// (`slots` is counted from the geometry, whatever the list says); slots
// without a set give an empty Attributes. Empty when there is no list.
std::vector<Attributes> slotAttributes(const Node* list, size_t slots);

}  // namespace tmf
