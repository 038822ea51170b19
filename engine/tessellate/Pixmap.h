#pragma once

#include "model/Model.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tess {

// A picture as the format stores it (pixmap textures, mipmap level 0, pixmap
// markers).
struct PixmapDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowBytes = 0;
    uint32_t pixelSize = 0;  // bits per pixel; 0 = take it from the pixel type
    uint32_t pixelType = 0;  // 0 RGB32, 1 ARGB32, 2 RGB16, 3 ARGB16, 4 RGB16_565, 5 RGB24
    uint32_t bitOrder = 0;   // 0 big-endian, 1 little-endian
    uint32_t byteOrder = 0;  // 0 big-endian, 1 little-endian (of each 16/32-bit pixel)
};

// Decodes `size` bytes of image data to RGBA8, rows from the top down. False,
// with the reason, when the description is inconsistent or the data too short;
// sizes above 16384 x 16384 are refused, and so is data shorter than
// rowBytes * height. bitOrder only matters for 1-bit images, so it is ignored.
bool decodePixmap(const PixmapDesc& desc, const uint8_t* data, size_t size, model::Texture& out, std::string& error);

}  // namespace tess
