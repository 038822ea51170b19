#pragma once

#include "Attributes.h"
#include "Matrix4.h"
#include "tessellate/Shapes.h"

#include <cstdint>

namespace tmf {

// What the objects met so far in a group set for the geometry that follows.
struct DrawState {
    enum Backfacing : uint8_t { BackfacingUnset, BothSides, CullBack, FlipBack, CullFront };
    enum Fill : uint8_t { Filled, Edges, Points };

    Matrix4 transform;        // local to world
    Attributes attributes;    // set by attribute sets and shaders in the groups
    Backfacing backfacing = BackfacingUnset;
    Fill fill = Filled;
    bool flat = false;        // interpolation style None
    bool clockwise = false;   // orientation style: clockwise faces are the front
    bool lit = true;          // false under the NULL illumination
    bool phong = false;       // Phong illumination asks for highlights
    bool lambert = false;     // Lambert illumination was asked for explicitly
    tess::Subdivision subdivision;
    float worldEdge = 0;      // world-space subdivision: the longest edge wanted
    const Node* highlight = nullptr;  // attribute set for geometry whose highlight state is on
};

}  // namespace tmf
