#pragma once

#include <string>
#include <vector>

// Text files whose shape once cost the reader time or memory far beyond their
// size: many small objects, long lines, large polygons, heavy subdivision,
// deep Push stacks. Each should read in time proportional to its size.
struct HostileShape {
    std::string name;
    std::string path;
};

// Writes the files into `folder`, each `scale` times the size its name says.
std::vector<HostileShape> writeHostileShapes(const std::string& folder, int scale);
