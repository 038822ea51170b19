#include "Pixmap.h"

#include <cstring>

namespace tess {

namespace {

constexpr uint32_t kMaxSide = 16384;

enum PixelType : uint32_t { RGB32, ARGB32, RGB16, ARGB16, RGB16_565, RGB24 };

constexpr uint32_t kBitsPerPixel[] = {32, 32, 16, 16, 16, 24};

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
        out[3] = Type == ARGB32 ? uint8_t(v >> 24) : 255;
    } else if constexpr (Type == RGB16 || Type == ARGB16) {
        out[0] = expand5((v >> 10) & 31), out[1] = expand5((v >> 5) & 31), out[2] = expand5(v & 31);
        out[3] = Type == RGB16 || (v & 0x8000) ? 255 : 0;
    } else {
        out[0] = expand5((v >> 11) & 31), out[1] = expand6((v >> 5) & 63), out[2] = expand5(v & 31);
        out[3] = 255;
    }
}

// A 16-bit pixel's RGBA8 bytes are those of its high byte ORed with those of
// its low byte (each channel's widening is an OR of shifts): two small tables
// decode it.
struct HalfTables {
    uint32_t high[256];
    uint32_t low[256];
};

template <uint32_t Type>
const HalfTables& halfTables()
{
    static const HalfTables tables = [] {
        HalfTables t;
        for (uint32_t b = 0; b < 256; ++b) {
            toRGBA<Type>(b << 8, reinterpret_cast<uint8_t*>(&t.high[b]));
            toRGBA<Type>(b, reinterpret_cast<uint8_t*>(&t.low[b]));
        }
        return t;
    }();
    return tables;
}

// Rows of one pixel type and byte order, each a loop of its own.
template <uint32_t Type, bool Little>
void decodeRows(const PixmapDesc& desc, const uint8_t* data, uint8_t* out)
{
    constexpr uint32_t bytes = kBitsPerPixel[Type] / 8;
    for (uint32_t y = 0; y < desc.height; ++y) {
        const uint8_t* row = data + size_t(y) * desc.rowBytes;
        if constexpr (bytes == 2) {
            const HalfTables& t = halfTables<Type>();
            for (uint32_t x = 0; x < desc.width; ++x, out += 4) {
                const uint8_t* p = row + 2 * size_t(x);
                const uint32_t pixel = t.high[p[Little ? 1 : 0]] | t.low[p[Little ? 0 : 1]];
                std::memcpy(out, &pixel, 4);
            }
        } else {
            for (uint32_t x = 0; x < desc.width; ++x, out += 4)
                toRGBA<Type>(readPixel<bytes, Little>(row + size_t(x) * bytes), out);
        }
    }
}

template <uint32_t Type>
void decodeRows(const PixmapDesc& desc, const uint8_t* data, uint8_t* out)
{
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
    if (uint64_t(desc.rowBytes) < uint64_t(desc.width) * bytes) {
        error = "row of " + std::to_string(desc.rowBytes) + " bytes too short for " + std::to_string(desc.width) +
                " pixels";
        return false;
    }
    if (data == nullptr || uint64_t(desc.rowBytes) * desc.height > size) {
        error = "image data too short";
        return false;
    }
    std::vector<uint8_t> rgba(size_t(desc.width) * desc.height * 4);
    switch (desc.pixelType) {
    case RGB32: decodeRows<RGB32>(desc, data, rgba.data()); break;
    case ARGB32: decodeRows<ARGB32>(desc, data, rgba.data()); break;
    case RGB16: decodeRows<RGB16>(desc, data, rgba.data()); break;
    case ARGB16: decodeRows<ARGB16>(desc, data, rgba.data()); break;
    case RGB16_565: decodeRows<RGB16_565>(desc, data, rgba.data()); break;
    default: decodeRows<RGB24>(desc, data, rgba.data()); break;
    }
    out.width = desc.width;
    out.height = desc.height;
    out.rgba = std::move(rgba);
    return true;
}

}  // namespace tess
