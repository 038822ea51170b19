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
