#pragma once

#include "model/Model.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace tmf {

// How a piece of geometry is shaded, beside its per-vertex colours.
struct Material {
    int texture = -1;
    float specular[3] = {0, 0, 0};
    float specularControl = 0;  // 0: no highlight
    bool lit = true;
};

// Collects drawn pieces into the model's meshes: pieces that draw alike (same
// primitive, material and translucency) share one mesh.
class ModelAssembler {
public:
    explicit ModelAssembler(model::Model& model) : model_(model) {}

    // `translucent`: some vertex has an alpha below 1.
    void add(model::Primitive primitive, const Material& material, bool translucent,
             std::vector<model::Vertex>&& vertices, std::vector<uint32_t>&& indices);
    size_t vertexCount() const { return vertices_; }

private:
    // What makes pieces draw alike.
    struct Look {
        model::Primitive primitive;
        int texture;
        bool lit, translucent;
        float specularControl;
        float specular[3];
        bool operator==(const Look& o) const;
    };
    struct LookHash {
        size_t operator()(const Look& look) const;
    };

    model::Model& model_;
    size_t vertices_ = 0;
    // The meshes of each look, in the order they were made.
    std::unordered_map<Look, std::vector<size_t>, LookHash> meshesByLook_;
};

}  // namespace tmf
