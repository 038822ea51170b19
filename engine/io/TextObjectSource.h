#pragma once

#include "ObjectSource.h"
#include "TextCursor.h"
#include "TextFieldReader.h"

namespace tmf {

class Warnings;

// The objects of a text file: "[label:] TypeName ( fields... [objects...] )".
class TextObjectSource final : public ObjectSource {
public:
    TextObjectSource(const char* begin, const char* end, Warnings& warnings);

    bool next(ObjectHeader& header) override;
    FieldReader& fields() override { return reader_; }
    void finish(std::string_view typeName) override;
    void skip() override;
    void enter() override { ++depth_; }
    void leave() override;
    bool seekTopLevel(uint64_t) override { return false; }
    bool isText() const override { return true; }

private:
    // Reads the type name that starts at `start` (the word `first` already
    // read); leaves the cursor just past its '('. False when no '(' follows.
    bool readTypeName(size_t start, std::string_view first, std::string_view& name);
    void textEndsInside();
    // Where the first '(' and '#' of the current line are, from the cursor on,
    // as offsets in the text (kNone: none).
    static constexpr size_t kNone = std::string_view::npos;
    struct LineMarks {
        size_t from = 0, lineEnd = 0;
        size_t paren = kNone, hash = kNone;
    };
    const LineMarks& lineMarks();

    TextCursor cursor_;
    TextFieldReader reader_;
    Warnings& warnings_;
    int depth_ = 0;
    LineMarks marks_;
};

}  // namespace tmf
