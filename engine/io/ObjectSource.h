#pragma once

#include "FieldReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tmf {

class Warnings;

// The header of one object: its type and where it starts.
struct ObjectHeader {
    uint32_t type = 0;          // four-character code; 0 for unknown or custom types
    int32_t customType = 0;     // binary: the negative code of a custom type
    std::string_view name;      // text: the type name as written
    size_t offset = 0;          // where the object (with its label) starts
    std::vector<std::string_view> labels;  // text: the labels naming it
};

// Walks the objects of a file, the same way for both encodings: the next
// object of the current body, its fields, or the objects inside its body.
class ObjectSource {
public:
    virtual ~ObjectSource() = default;

    // Reads the header of the next object of the current body (the file, a
    // container or a group body); false at the body's end or where the data
    // is damaged.
    virtual bool next(ObjectHeader& header) = 0;
    // The fields of the object whose header `next` read.
    virtual FieldReader& fields() = 0;
    // Moves past the object's remaining fields (warning when there are more
    // than padding).
    virtual void finish(std::string_view typeName) = 0;
    // Moves past the whole object, whatever it holds.
    virtual void skip() = 0;
    // Goes into the object's body, after the fields read so far: `next` then
    // reads the objects inside it.
    virtual void enter() = 0;
    // Leaves the body entered last, just past its end.
    virtual void leave() = 0;
    // Binary: goes to a byte offset at the top level of the file (for chained
    // tables of contents). False where the encoding cannot.
    virtual bool seekTopLevel(uint64_t offset) = 0;
    virtual bool isText() const = 0;
};

}  // namespace tmf
