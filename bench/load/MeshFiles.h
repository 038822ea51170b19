#pragma once

#include <cstddef>
#include <string>

// A generated test mesh written as binary and text 3DMF and as Wavefront OBJ:
// a wavy grid of about `triangles` triangles with a normal per point.
struct MeshFiles {
    std::string binary, text, obj;
    size_t triangles = 0;
    size_t points = 0;

    // Writes the three files into `folder`.
    static MeshFiles write(const std::string& folder, size_t triangles);
};

// Writes only the binary file of about `triangles` triangles; returns its path.
std::string writeBinaryMesh(const std::string& folder, size_t triangles);

// Writes a binary file of `textures` pieces (game-style): together about
// `triangles` triangles with normals and texture coordinates, each piece with
// a texture of its own of side x side 16-bit pixels. Returns its path.
std::string writeTexturedPieces(const std::string& folder, size_t triangles, size_t textures, uint32_t side);
