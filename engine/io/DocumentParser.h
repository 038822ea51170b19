#pragma once

#include "Document.h"
#include "ObjectSource.h"

#include <unordered_map>
#include <unordered_set>

namespace tmf {

class Warnings;

// Reads the objects of a file into a Document: containers become nodes with
// children, BeginGroup ... EndGroup become group nodes with members, tables of
// contents and labels are collected, and unknown or damaged objects are
// skipped with a warning.
class DocumentParser {
public:
    DocumentParser(ObjectSource& source, Document& document, Warnings& warnings);

    // Text files: reads the "3DMetafile ( ... )" header; false when the data
    // does not start with one.
    bool readTextHeader();
    // Reads every object; `tocLocation` is a binary header's pointer to the
    // first table of contents (0 for none).
    void readAll(uint64_t tocLocation);

private:
    struct Parsed {
        Node* node = nullptr;
        bool opensGroup = false;       // a BeginGroup: members follow until EndGroup
        unsigned unmatchedEndGroups = 0;  // EndGroups met inside it that close groups outside
    };

    unsigned readSequence(std::vector<Node*>& out, int depth);
    Parsed readObject(const ObjectHeader& h, int depth);
    Parsed readContainer(const ObjectHeader& h, int depth);
    Node* readGroup(const ObjectHeader& h, int depth);
    Node* readData(const ObjectHeader& h);
    void skipOther(const ObjectHeader& h);
    // Reads a table of contents' entries; returns its pointer to the next one.
    Location readToc(size_t offset);
    void followTocChains();
    // Records what names the node: its offset (binary) or labels (text).
    void name(Node* node, const ObjectHeader& h);

    ObjectSource& source_;
    Document& doc_;
    Warnings& warnings_;
    std::vector<const Node*> roots_;  // roots of the containers being read, innermost last
    std::unordered_map<int32_t, std::string> customTypes_;
    std::unordered_set<uint64_t> tocsRead_;
    std::vector<uint64_t> pendingTocs_;  // tables of contents pointed at and not yet read
    size_t objects_ = 0;
    bool stopped_ = false;
};

}  // namespace tmf
