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

// A drawn piece: a mesh of its own, and the boxes of its vertices gathered
// while they were written (extents of the piece's own vertex numbers; every
// position is in one of them).
struct Piece {
    model::Mesh mesh;
    std::vector<model::Extent> extents;
};

// Collects drawn pieces into the model's meshes: pieces that draw alike (same
// primitive, material and translucency) share one mesh. Gives the model its
// bounds from the pieces' extents once every piece is in.
class ModelAssembler {
public:
    explicit ModelAssembler(model::Model& model) : model_(model) {}

    void add(Piece&& piece);
    size_t vertexCount() const { return vertices_; }
    void setBounds() { model_.setBounds(extents_); }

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
    std::vector<model::Extent> extents_;  // of the model's meshes
};

}  // namespace tmf
