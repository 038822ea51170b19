#pragma once

#include "BinaryFieldReader.h"
#include "ObjectSource.h"

namespace tmf {

class Warnings;

// The objects of a binary file: each a type code, a size and that many bytes.
class BinaryObjectSource final : public ObjectSource {
public:
    // Objects start at `firstObject` (after the file header).
    BinaryObjectSource(const uint8_t* data, size_t size, bool littleEndian, size_t firstObject, Warnings& warnings);

    bool next(ObjectHeader& header) override;
    FieldReader& fields() override { return reader_; }
    void finish(std::string_view typeName) override;
    void skip() override {}
    void enter() override;
    void leave() override;
    bool seekTopLevel(uint64_t offset) override;
    bool isText() const override { return false; }

private:
    void damaged(size_t at);

    const uint8_t* data_;
    size_t size_;
    bool little_;
    Warnings& warnings_;
    BinaryFieldReader reader_;
    std::vector<size_t> ends_;  // ends of the bodies entered, the file's end first
    size_t pos_;                // the next object's header
};

}  // namespace tmf
