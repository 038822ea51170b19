#pragma once

#include "DrawState.h"
#include "ModelAssembler.h"
#include "ShapeEmitter.h"
#include "TextureCache.h"

#include <cstdint>
#include <vector>

namespace tmf {

struct Node;
class Warnings;

// Walks a file's objects in drawing order, as the format's groups, transforms,
// styles, attribute sets, shaders and references say, and draws each
// geometry it meets into the model.
class SceneWalker {
public:
    // `vertexBudget` caps the vertices drawn and `visitBudget` the objects
    // visited, however often shared objects are instanced.
    SceneWalker(model::Model& model, Warnings& warnings, size_t vertexBudget, size_t visitBudget);

    // Draws the objects and gives the model its bounds.
    void walk(const std::vector<Node*>& topLevel);

private:
    void members(const std::vector<Node*>& list, DrawState& state, int depth);
    // `extra`: objects attached to a reference that stands for the node.
    void member(Node* node, DrawState& state, int depth, const std::vector<Node*>* extra);
    void group(Node& g, DrawState& state, int depth);
    void applyStyle(const Node& style, DrawState& state) const;
    bool enterShared(const Node* node);
    // Counts one more object visited; false (with a warning) past the budget
    // or too deep.
    bool visit(int depth);

    Warnings& warnings_;
    ModelAssembler assembler_;
    TextureCache textures_;
    ShapeEmitter emitter_;
    std::vector<const Node*> active_;  // groups and referenced objects being drawn
    size_t visits_ = 0;
    size_t visitBudget_;
    int sharedGroups_ = 0;  // groups being drawn that references may draw again
    uint64_t changes_ = 0;  // objects met so far that change a drawing state
};

}  // namespace tmf
