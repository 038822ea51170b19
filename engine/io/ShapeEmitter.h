#pragma once

#include "DrawState.h"
#include "ModelAssembler.h"
#include "Shape.h"
#include "TextureCache.h"

namespace tmf {

class VertexFrame;
class Warnings;

// Turns shapes into drawn geometry: applies the transform, the orientation,
// fill and backfacing styles, resolves colours, normals and texture
// coordinates per vertex, and hands the result to the assembler.
class ShapeEmitter {
public:
    ShapeEmitter(ModelAssembler& out, TextureCache& textures, Warnings& warnings, size_t vertexBudget)
        : out_(out), textures_(textures), warnings_(warnings), budget_(vertexBudget)
    {
    }

    void emit(Shape& shape, const DrawState& state);
    // Whether `size` more vertices and indices stay within the budget; warns
    // when they do not.
    bool hasRoomFor(size_t size);

private:
    void emitPerFace(Shape& shape, const VertexFrame& frame, const model::Mesh& shaped, const DrawState& state);
    void emitFill(const Shape& shape, Piece&& piece, const std::vector<uint8_t>& flags, const DrawState& state);
    const ShaderTexture* textureOf(const Node* shader);
    Material materialFor(const Attributes& a, const DrawState& state, bool lit, const ShaderTexture* texture) const;
    // Gives the piece its primitive and material, maps its texture
    // coordinates, adds the back faces the file asks for, and hands it on.
    void finish(model::Primitive primitive, const Material& material, const ShaderTexture* texture, Piece&& piece,
                const DrawState& state);

    ModelAssembler& out_;
    TextureCache& textures_;
    Warnings& warnings_;
    size_t budget_;
};

}  // namespace tmf
