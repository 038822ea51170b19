#pragma once

#include "FieldReader.h"
#include "Objects.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace tmf {

class Warnings;

// All objects of one file, the file's top-level sequence, and what shared
// objects are known by (offsets in binary files, labels in text files).
struct Document {
    std::deque<Node> nodes;
    std::vector<Node*> topLevel;
    std::unordered_map<uint64_t, Node*> byOffset;
    std::unordered_map<std::string, Node*> byLabel;  // labels in lower case
    std::unordered_map<uint32_t, Location> toc;      // reference ID -> where the object is

    Node* newNode(uint32_t type);
    // Points every Reference at its object, through the tables of contents.
    void resolveReferences(Warnings& warnings);
};

}  // namespace tmf
