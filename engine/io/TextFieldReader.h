#pragma once

#include "FieldReader.h"
#include "TextCursor.h"

namespace tmf {

// Reads fields from the body of one text object, token by token.
class TextFieldReader final : public FieldReader {
public:
    explicit TextFieldReader(TextCursor& cursor) : c_(cursor) {}

    void restart() { FieldReader::reset(); }

    bool atEnd() override;
    uint32_t u32() override;
    int32_t i32() override { return int32_t(u32()); }
    float f32() override;
    uint32_t enumeration(EnumWords words) override;
    uint32_t flags(EnumWords words) override;
    bool boolean() override;
    std::string string() override;
    Location location() override;
    uint32_t typeCode() override;
    void floats(float* out, size_t n) override;
    void floatArray(size_t n, FloatArray& out) override;
    void uints(uint32_t* out, size_t n, unsigned width) override;
    void raw(uint8_t* out, size_t n) override;
    void rawArray(size_t n, ByteArray& out) override;
    void skipPadding() override {}
    bool fits(uint64_t count, unsigned bytesEach, unsigned numbersEach) const override;

private:
    // A word from `words` (case-insensitive) or a number; false when neither.
    bool wordValue(EnumWords words, uint32_t& value);

    TextCursor& c_;
};

}  // namespace tmf
