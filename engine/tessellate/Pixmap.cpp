#include "Pixmap.h"

namespace tess {

namespace {

constexpr uint32_t kMaxSide = 16384;

enum PixelType : uint32_t { RGB32, ARGB32, RGB16, ARGB16, RGB16_565, RGB24 };

constexpr uint32_t kBitsPerPixel[] = {32, 32, 16, 16, 16, 24};

uint8_t expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t expand6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

// One pixel read as an integer of `bytes` bytes in the given byte order.
uint32_t readPixel(const uint8_t* p, uint32_t bytes, bool littleEndian)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        value = (value << 8) | p[littleEndian ? bytes - 1 - i : i];
    return value;
}

void toRGBA(uint32_t type, uint32_t v, uint8_t* out)
{
    switch (type) {
    case RGB32:
    case RGB24:
        out[0] = uint8_t(v >> 16), out[1] = uint8_t(v >> 8), out[2] = uint8_t(v), out[3] = 255;
        break;
    case ARGB32: out[0] = uint8_t(v >> 16), out[1] = uint8_t(v >> 8), out[2] = uint8_t(v), out[3] = uint8_t(v >> 24); break;
    case RGB16:
    case ARGB16:
        out[0] = expand5((v >> 10) & 31), out[1] = expand5((v >> 5) & 31), out[2] = expand5(v & 31);
        out[3] = type == RGB16 || (v & 0x8000) ? 255 : 0;
        break;
    case RGB16_565:
        out[0] = expand5((v >> 11) & 31), out[1] = expand6((v >> 5) & 63), out[2] = expand5(v & 31), out[3] = 255;
        break;
    }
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
    const bool little = desc.byteOrder == 1;
    std::vector<uint8_t> rgba(size_t(desc.width) * desc.height * 4);
    uint8_t* o = rgba.data();
    for (uint32_t y = 0; y < desc.height; ++y) {
        const uint8_t* row = data + size_t(y) * desc.rowBytes;
        for (uint32_t x = 0; x < desc.width; ++x, o += 4)
            toRGBA(desc.pixelType, readPixel(row + size_t(x) * bytes, bytes, little), o);
    }
    out.width = desc.width;
    out.height = desc.height;
    out.rgba = std::move(rgba);
    return true;
}

}  // namespace tess
