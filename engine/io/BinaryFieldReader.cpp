/*
 * Reads the fields of one binary object from a byte range of the file, in the file's byte order.
 * Every read goes through take, which checks the request against the object's end and fails the
 * reader rather than read past it. Bulk floats and integers are decoded in parallel chunks, with
 * vector byte swaps, while large float arrays and raw bytes may stay as pointers into the file.
 */
#include "BinaryFieldReader.h"

#include "Bytes.h"
#include "Parallel.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace tmf {

namespace {

// Reads n 16-bit words of either byte order at p into out, eight at a time in
// vector registers.
void widenShorts(const uint8_t* p, uint32_t* out, size_t n, bool little)
{
    // Each pass loads eight 16-bit words and interleaves them with zeros, which zero-extends the
    // low four into out[i..i+3] and the high four into out[i+4..i+7]. The scalar loop takes the
    // last n mod 8 words.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
        if (!little)
            w = bytes::swap16(w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(w, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(w, _mm_setzero_si128()));
    }
    for (; i < n; ++i)
        out[i] = bytes::load16(p + 2 * i, little);
}

// Reads n 32-bit words of either byte order at p into out, four at a time in
// vector registers.
void copyWords(const uint8_t* p, uint32_t* out, size_t n, bool little)
{
    size_t i = 0;
    // This vector loop runs only for big-endian data. Little-endian words already match the host,
    // so the whole remainder is copied in one go below.
    for (; i + 4 <= n && !little; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         bytes::swap32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i))));
    // No copy of nothing: an empty array may have no storage at all.
    if (little && i < n)
        std::memcpy(out + i, p + 4 * i, 4 * (n - i));
    else
        for (; i < n; ++i)
            out[i] = bytes::load32(p + 4 * i, little);
}

}  // namespace

void BinaryFieldReader::reset(size_t begin, size_t end)
{
    // Clears a failure left by the previous object, so that each object starts readable.
    FieldReader::reset();
    pos_ = begin;
    end_ = end;
}

const uint8_t* BinaryFieldReader::take(size_t count, size_t width)
{
    // Dividing the room left by the width keeps count * width from overflowing. With 10 bytes left
    // and width 4, only 2 items fit, so a count of 3 fails.
    if (!ok_ || pos_ > end_ || count > (end_ - pos_) / width) {
        fail();
        return nullptr;
    }
    const uint8_t* p = file_ + pos_;
    pos_ += count * width;
    return p;
}

uint32_t BinaryFieldReader::u32()
{
    const uint8_t* p = take(1, 4);
    return p ? bytes::load32(p, little_) : 0;
}

float BinaryFieldReader::f32()
{
    const uint8_t* p = take(1, 4);
    if (!p)
        return 0.0f;
    const float v = bytes::loadFloat(p, little_);
    if (!std::isfinite(v)) {
        fail();
        return 0.0f;
    }
    return v;
}

std::string BinaryFieldReader::string()
{
    if (!ok_ || pos_ >= end_) {
        fail();
        return {};
    }
    const uint8_t* begin = file_ + pos_;
    const void* nul = std::memchr(begin, 0, end_ - pos_);
    if (!nul) {
        fail();
        return {};
    }
    const size_t length = size_t(static_cast<const uint8_t*>(nul) - begin);
    // The string and its terminator are padded to a multiple of four bytes.
    const size_t padded = (length + 4) & ~size_t(3);
    // The padding is skipped only as far as the object goes. For example, length 5 plus its
    // terminator is 6 bytes, which pads to 8, and length 3 fills exactly 4.
    pos_ += std::min(padded, end_ - pos_);
    return std::string(reinterpret_cast<const char*>(begin), length);
}

Location BinaryFieldReader::location()
{
    const uint8_t* p = take(1, 8);
    return Location{p ? bytes::load64(p, little_) : 0, {}};
}

void BinaryFieldReader::floats(float* out, size_t n)
{
    const uint8_t* p = take(n, 4);
    if (!p)
        return;
    // Chunks only ever set this to false. Values are copied even when one is infinite or NaN, and
    // the reader is failed once parallelFor has returned.
    std::atomic<bool> finite = true;
    parallelFor(n, kCheapGrain, [&finite, p, out, little = little_](size_t begin, size_t end) {
        uint32_t special = 0;
        for (size_t i = begin; i < end; ++i) {
            const uint32_t bits = bytes::load32(p + 4 * i, little);
            special |= uint32_t((bits & 0x7F800000u) == 0x7F800000u);  // infinity or NaN
            std::memcpy(out + i, &bits, 4);
        }
        if (special)
            finite = false;
    });
    if (!finite)
        fail();
}

void BinaryFieldReader::floatArray(size_t n, FloatArray& out)
{
    // Large arrays stay in the file; small ones are decoded (and checked).
    constexpr size_t kLeaveInFile = 4096;
    // Below 4096 values, the floats are copied out and checked for finiteness. From 4096 on, only
    // a pointer, a count and the byte order are kept, with no check here. A failed take leaves out
    // as it was.
    if (n < kLeaveInFile) {
        out.values.resize(n);
        floats(out.values.data(), n);
        return;
    }
    if (const uint8_t* p = take(n, 4)) {
        out.raw = p;
        out.rawCount = n;
        out.littleEndian = little_;
    }
}

void BinaryFieldReader::uints(uint32_t* out, size_t n, unsigned width)
{
    // A width other than 1, 2 or 4 fails the reader before any byte is consumed.
    if (width != 1 && width != 2 && width != 4) {
        fail();
        return;
    }
    const uint8_t* p = take(n, width);
    if (!p)
        return;
    parallelFor(n, kCheapGrain, [p, out, width, little = little_](size_t begin, size_t end) {
        if (width == 1)
            for (size_t i = begin; i < end; ++i)
                out[i] = p[i];
        else if (width == 2)
            widenShorts(p + 2 * begin, out + begin, end - begin, little);
        else
            copyWords(p + 4 * begin, out + begin, end - begin, little);
    });
}

void BinaryFieldReader::raw(uint8_t* out, size_t n)
{
    const uint8_t* p = take(n, 1);
    if (p && n > 0)
        std::memcpy(out, p, n);
}

void BinaryFieldReader::rawArray(size_t n, ByteArray& out)
{
    if (const uint8_t* p = take(n, 1)) {
        out.raw = p;
        out.rawSize = n;
    }
}

bool BinaryFieldReader::fits(uint64_t count, unsigned bytesEach, unsigned) const
{
    // Past the object's end, nothing counts as left, rather than a wrapped difference. bytesEach 0
    // compares count directly with the bytes left, and the text count is unused here.
    const uint64_t left = pos_ <= end_ ? end_ - pos_ : 0;
    return bytesEach == 0 ? count <= left : count <= left / bytesEach;
}

}  // namespace tmf
