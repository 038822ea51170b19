#pragma once

#include <QOpenGLShaderProgram>

#include <cstdint>
#include <map>
#include <memory>

// The shader programs a scene is drawn with: one for each combination of what
// a draw needs, made of the same sources and built the first time it is asked
// for. On Mesa's software OpenGL every vertex is shaded on one thread and
// every value carried from vertex to pixel costs, so a draw gets a program
// that computes only what it shows.
namespace view {

// What a program does; a combination of these bits is its key.
struct ShaderFeature {
    enum : unsigned {
        // Only the pixels near a triangle's edges are kept. Each corner of each
        // triangle is a vertex of its own, read through the index buffer, so that
        // it can tell which corner it is (drawing the edges as lines costs three
        // to four times as much there).
        Wireframe = 1u << 0,
        // The lights are worked out at the vertices and the colour interpolated
        // (for opaque, untextured, one-sided meshes); otherwise at each pixel,
        // which textures, translucency and lit back faces need.
        VertexLighting = 1u << 1,
        Lit = 1u << 2,            // lit by the lights; otherwise its colours show as they are
        Specular = 1u << 3,       // with highlights (not black)
        VertexColours = 1u << 4,  // a colour a vertex; otherwise one for the mesh
        Textured = 1u << 5,       // a picture on it (lit at the pixels)
        Fogged = 1u << 6,         // the fog is on
    };
};

// A program and where its uniforms are; -1 for those it does not have.
struct Shading {
    QOpenGLShaderProgram program;
    GLint modelView = -1, modelViewProjection = -1, pixelRatio = -1, ambient = -1, flood = -1, fogColor = -1,
          fogStart = -1, fogEnd = -1, fogAmount = -1, blended = -1, specularLight = -1, shininess = -1, indices = -1,
          vertices = -1, firstIndex = -1, vertexFloat = -1, colorTexel = -1, texCoordFloat = -1, color = -1;
    // What the drawing last set in it: the frame whose look its uniforms
    // hold, and the placing of an object.
    uint64_t frame = 0;
    uint64_t placing = 0;
};

// Made, used and destroyed with the OpenGL context current.
class ShaderPrograms {
public:
    // The program with these features (a combination of ShaderFeature's bits),
    // built now if it has not been; null when it cannot be built.
    Shading* get(unsigned features);

private:
    std::map<unsigned, std::unique_ptr<Shading>> programs_;  // null: could not be built
};

}  // namespace view
