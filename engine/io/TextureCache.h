#pragma once

#include "Matrix4.h"
#include "model/Model.h"

#include <map>
#include <tuple>
#include <unordered_map>

namespace tmf {

struct Node;
class Warnings;

// A texture shader as drawn: the model's texture and the shader's transform
// of texture coordinates.
struct ShaderTexture {
    int texture = -1;
    bool transformsUV = false;
    Matrix4 uvTransform;  // M * (u, v, 1) in its upper 3x3
};

// Decodes the pictures of texture shaders into the model's textures, once per
// picture, however many shaders and references use it.
class TextureCache {
public:
    TextureCache(model::Model& model, Warnings& warnings) : model_(model), warnings_(warnings) {}

    const ShaderTexture& get(const Node* textureShader);

private:
    int texture(const Node* picture, bool repeatU, bool repeatV);

    model::Model& model_;
    Warnings& warnings_;
    std::unordered_map<const Node*, ShaderTexture> byShader_;
    std::map<std::tuple<const Node*, bool, bool>, int> byPicture_;
};

}  // namespace tmf
