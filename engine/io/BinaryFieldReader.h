#pragma once

#include "FieldReader.h"

namespace tmf {

// Reads fields from the data part of one binary object, in the file's byte order.
class BinaryFieldReader final : public FieldReader {
public:
    BinaryFieldReader(const uint8_t* file, bool littleEndian) : file_(file), little_(littleEndian) {}

    // Reads the bytes [begin, end) of the file from now on.
    void reset(size_t begin, size_t end);
    size_t position() const { return pos_; }
    size_t end() const { return end_; }

    bool atEnd() override { return pos_ >= end_; }
    uint32_t u32() override;
    int32_t i32() override { return int32_t(u32()); }
    float f32() override;
    uint32_t enumeration(EnumWords) override { return u32(); }
    uint32_t flags(EnumWords) override { return u32(); }
    bool boolean() override { return u32() != 0; }
    std::string string() override;
    Location location() override;
    uint32_t typeCode() override { return u32(); }
    void floats(float* out, size_t n) override;
    void floatArray(size_t n, FloatArray& out) override;
    void uints(uint32_t* out, size_t n, unsigned width) override;
    void raw(uint8_t* out, size_t n) override;
    void rawArray(size_t n, ByteArray& out) override;
    void skipPadding() override { pos_ = end_; }
    bool fits(uint64_t count, unsigned bytesEach, unsigned numbersEach) const override;

private:
    // The next `count` items of `width` bytes, or null (and failed) when the
    // object does not hold them.
    const uint8_t* take(size_t count, size_t width);

    const uint8_t* file_;
    bool little_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

}  // namespace tmf
