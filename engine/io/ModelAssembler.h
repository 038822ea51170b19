#pragma once

#include "model/Model.h"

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
    model::Model& model_;
    size_t vertices_ = 0;
};

}  // namespace tmf
