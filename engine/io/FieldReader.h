#pragma once

#include "FloatArray.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tmf {

// A word a text file may write for an enumerated or flag field, and its value.
struct EnumWord {
    std::string_view word;
    uint32_t value;
};
using EnumWords = std::span<const EnumWord>;

// Where a table of contents says an object is: a byte offset in binary files,
// a label in text files.
struct Location {
    uint64_t offset = 0;
    std::string label;
};

// The primitive reads of one object's fields, the same for both encodings, so
// that each object's field list is written once. A read that fails (data
// exhausted, a token of the wrong kind, a non-finite number) marks the reader
// failed; later reads then return zeros and the caller drops the object.
class FieldReader {
public:
    virtual ~FieldReader() = default;

    // True when the object holds no further field.
    virtual bool atEnd() = 0;

    virtual uint32_t u32() = 0;
    virtual int32_t i32() = 0;
    virtual float f32() = 0;
    // Binary: a Uns32. Text: one of `words`, or a number.
    virtual uint32_t enumeration(EnumWords words) = 0;
    // Binary: a Uns32. Text: words joined by '|', or a number.
    virtual uint32_t flags(EnumWords words) = 0;
    // Binary: a Uns32. Text: True/False/On/Off, or a number.
    virtual bool boolean() = 0;
    virtual std::string string() = 0;
    virtual Location location() = 0;
    // Binary: a four-character code. Text: a type name (0 when unknown).
    virtual uint32_t typeCode() = 0;

    // `n` floats.
    virtual void floats(float* out, size_t n) = 0;
    // `n` floats as an array; binary files may leave them in the file.
    virtual void floatArray(size_t n, FloatArray& out) = 0;
    // `n` unsigned integers; binary files store each in `width` bytes (1, 2 or 4).
    virtual void uints(uint32_t* out, size_t n, unsigned width) = 0;
    // `n` bytes of raw data (binary: bytes as they are, text: 0x... tokens).
    virtual void raw(uint8_t* out, size_t n) = 0;
    // The same as an array; binary files leave them in the file.
    virtual void rawArray(size_t n, ByteArray& out) = 0;
    // Skips the rest of a raw data field at the end of an object (binary padding).
    virtual void skipPadding() = 0;

    // Whether the object can still hold `count` elements of `bytesEach` bytes
    // in binary, of `numbersEach` numbers in text. Checked before allocating.
    virtual bool fits(uint64_t count, unsigned bytesEach, unsigned numbersEach) const = 0;

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

protected:
    void reset() { ok_ = true; }
    bool ok_ = true;
};

}  // namespace tmf
