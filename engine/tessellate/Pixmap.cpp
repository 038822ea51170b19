/*
 * Converts uncompressed pixel rows in six layouts to tightly packed RGBA8. decodePixmap checks the
 * description against the data size, then switches on the pixel type to a decodeRows
 * instantiation, which picks another per byte order so each row loop is fixed to one format.
 * 16-bit rows go eight pixels at a time through SSE2 and finish, like the other formats, pixel by
 * pixel through readPixel and toRGBA, whose results the SSE2 path matches.
 */
#include "Pixmap.h"

#include <cstring>
#include <emmintrin.h>

namespace tess {

namespace {

// Longest side accepted; 16384 x 16384 at 4 bytes a pixel is 1 GiB of output.
constexpr uint32_t kMaxSide = 16384;

enum PixelType : uint32_t { RGB32, ARGB32, RGB16, ARGB16, RGB16_565, RGB24 };

// Indexed by PixelType, whose values are the numbers PixmapDesc::pixelType uses.
constexpr uint32_t kBitsPerPixel[] = {32, 32, 16, 16, 16, 24};

// Widens a 5-bit channel by repeating its top bits below it, so 31 becomes 255 and 16 becomes 132;
// expand6 does the same for 6 bits, 63 becoming 255.
uint8_t expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t expand6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

// One pixel of `Bytes` bytes read as an integer in the given byte order.
template <uint32_t Bytes, bool Little>
uint32_t readPixel(const uint8_t* p)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < Bytes; ++i)
        value = (value << 8) | p[Little ? Bytes - 1 - i : i];
    return value;
}

// One pixel as RGBA8 bytes.
template <uint32_t Type>
void toRGBA(uint32_t v, uint8_t* out)
{
    if constexpr (Type == RGB32 || Type == RGB24 || Type == ARGB32) {
        out[0] = uint8_t(v >> 16), out[1] = uint8_t(v >> 8), out[2] = uint8_t(v);
        // RGB24 reads only three bytes, so bits above 23 exist only for the 32-bit types, and
        // alpha is taken from them only for ARGB32.
        out[3] = Type == ARGB32 ? uint8_t(v >> 24) : 255;
    } else if constexpr (Type == RGB16 || Type == ARGB16) {
        out[0] = expand5((v >> 10) & 31), out[1] = expand5((v >> 5) & 31), out[2] = expand5(v & 31);
        // ARGB16 has one alpha bit, the top one: set is opaque, clear is transparent.
        out[3] = Type == RGB16 || (v & 0x8000) ? 255 : 0;
    } else {
        out[0] = expand5((v >> 11) & 31), out[1] = expand6((v >> 5) & 63), out[2] = expand5(v & 31);
        out[3] = 255;
    }
}

// A channel of `Bits` bits (in 16-bit lanes) widened to eight as toRGBA
// widens it: its top bits repeated below it.
template <int Bits>
__m128i widen(__m128i channel)
{
    // For 5 bits: shift left 3 OR shift right 2, the same as expand5; the result fits the low byte
    // of each lane.
    return _mm_or_si128(_mm_slli_epi16(channel, 8 - Bits), _mm_srli_epi16(channel, 2 * Bits - 8));
}

// Eight 16-bit pixels as RGBA8 bytes, in SSE2 registers: what toRGBA gives
// each of them.
template <uint32_t Type, bool Little>
void eightPixels(const uint8_t* p, uint8_t* out)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (!Little)
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const __m128i five = _mm_set1_epi16(31);
    __m128i r, g, b, a;
    if constexpr (Type == RGB16_565) {
        r = widen<5>(_mm_srli_epi16(v, 11));
        g = widen<6>(_mm_and_si128(_mm_srli_epi16(v, 5), _mm_set1_epi16(63)));
        a = _mm_set1_epi16(255);
    } else {
        r = widen<5>(_mm_and_si128(_mm_srli_epi16(v, 10), five));
        g = widen<5>(_mm_and_si128(_mm_srli_epi16(v, 5), five));
        // Arithmetic shift by 15 spreads the top bit over the lane, 0xFFFF or 0, masked to 255 or
        // 0.
        a = Type == RGB16 ? _mm_set1_epi16(255) : _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16(255));
    }
    b = widen<5>(_mm_and_si128(v, five));
    // Bytes r g per 16-bit lane and b a per lane, then the lanes interleaved.
    const __m128i rg = _mm_or_si128(r, _mm_slli_epi16(g, 8)), ba = _mm_or_si128(b, _mm_slli_epi16(a, 8));
    // Each store writes four pixels, 16 bytes: unpacklo takes pixels 0..3, unpackhi 4..7.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(rg, ba));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(rg, ba));
}

// Rows of one pixel type and byte order, each a loop of its own; 16-bit
// pixels eight at a time.
template <uint32_t Type, bool Little>
void decodeRows(const PixmapDesc& desc, const uint8_t* data, uint8_t* out)
{
    constexpr uint32_t bytes = kBitsPerPixel[Type] / 8;
    for (uint32_t y = 0; y < desc.height; ++y) {
        // Input rows step by rowBytes, skipping any padding; output rows are packed at width * 4
        // bytes.
        const uint8_t* row = data + size_t(y) * desc.rowBytes;
        uint32_t x = 0;
        if constexpr (bytes == 2)
            for (; x + 8 <= desc.width; x += 8, out += 32)
                eightPixels<Type, Little>(row + 2 * size_t(x), out);
        for (; x < desc.width; ++x, out += 4)
            toRGBA<Type>(readPixel<bytes, Little>(row + size_t(x) * bytes), out);
    }
}

template <uint32_t Type>
void decodeRows(const PixmapDesc& desc, const uint8_t* data, uint8_t* out)
{
    // byteOrder is already known to be 0 or 1 here.
    if (desc.byteOrder == 1)
        decodeRows<Type, true>(desc, data, out);
    else
        decodeRows<Type, false>(desc, data, out);
}

}  // namespace

bool decodePixmap(const PixmapDesc& desc, const uint8_t* data, size_t size, model::Texture& out, std::string& error)
{
    if (desc.pixelType > RGB24) {
        error = "unknown pixel type " + std::to_string(desc.pixelType);
        return false;
    }
    const uint32_t bits = kBitsPerPixel[desc.pixelType];
    // A zero pixelSize is accepted and the type's own size used.
    if (desc.pixelSize != 0 && desc.pixelSize != bits) {
        error = "pixel size " + std::to_string(desc.pixelSize) + " does not match the pixel type";
        return false;
    }
    if (desc.byteOrder > 1) {
        error = "unknown byte order " + std::to_string(desc.byteOrder);
        return false;
    }
    if (desc.width == 0 || desc.height == 0 || desc.width > kMaxSide || desc.height > kMaxSide) {
        error = "image size " + std::to_string(desc.width) + " x " + std::to_string(desc.height) + " out of range";
        return false;
    }
    const uint32_t bytes = bits / 8;
    // rowBytes must hold a whole row: 10 RGB24 pixels need at least 30.
    if (uint64_t(desc.rowBytes) < uint64_t(desc.width) * bytes) {
        error = "row of " + std::to_string(desc.rowBytes) + " bytes too short for " + std::to_string(desc.width) +
                " pixels";
        return false;
    }
    // The last row, too, must be a full rowBytes long: height 2 with rowBytes 32 needs 64 bytes
    // even if the last row uses fewer.
    if (data == nullptr || uint64_t(desc.rowBytes) * desc.height > size) {
        error = "image data too short";
        return false;
    }
    model::Pixels rgba(size_t(desc.width) * desc.height * 4);
    switch (desc.pixelType) {
    case RGB32: decodeRows<RGB32>(desc, data, rgba.data()); break;
    case ARGB32: decodeRows<ARGB32>(desc, data, rgba.data()); break;
    case RGB16: decodeRows<RGB16>(desc, data, rgba.data()); break;
    case ARGB16: decodeRows<ARGB16>(desc, data, rgba.data()); break;
    case RGB16_565: decodeRows<RGB16_565>(desc, data, rgba.data()); break;
    // Only RGB24 reaches the default, as higher types were refused above.
    default: decodeRows<RGB24>(desc, data, rgba.data()); break;
    }
    // out is written only on success; each failure above leaves it as it was.
    out.width = desc.width;
    out.height = desc.height;
    out.rgba = std::move(rgba);
    return true;
}

}  // namespace tess
