/*
 * Owns a file's nodes and links each Reference to its object after parsing.
 */
#include "Document.h"

#include "ObjectCodes.h"
#include "Warnings.h"

namespace tmf {

Node* Document::newNode(uint32_t type)
{
    // A deque keeps earlier nodes in place as new ones are added, so the pointers held in the
    // tables stay valid.
    Node& n = nodes.emplace_back();
    n.type = type;
    return &n;
}

void Document::resolveReferences(Warnings& warnings)
{
    for (Node& n : nodes) {
        if (n.type != code::Reference || !n.data)
            continue;
        auto& ref = std::get<ReferenceData>(*n.data);
        const auto entry = toc.find(ref.refId);
        Node* target = nullptr;
        if (entry != toc.end()) {
            // An entry with a label is looked up by its lowercased label, and one without by
            // offset. An ID that no table holds leaves the target null.
            if (!entry->second.label.empty()) {
                const auto it = byLabel.find(toLower(entry->second.label));
                target = it == byLabel.end() ? nullptr : it->second;
            } else {
                const auto it = byOffset.find(entry->second.offset);
                target = it == byOffset.end() ? nullptr : it->second;
            }
        }
        ref.target = target;
        if (target)
            target->shared = true;
        else
            warnings.add("a reference to object " + std::to_string(ref.refId) + " that the file does not hold");
    }
}

}  // namespace tmf
