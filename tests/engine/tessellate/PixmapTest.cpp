#include "tessellate/Pixmap.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// The same 2 x 2 picture in every pixel type: red, green / blue, grey, rows
// from the top. Rows carry two bytes of padding past the pixels.
const std::vector<uint8_t> kPicture{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 132, 132, 132, 255};

struct Case {
    const char* name;
    uint32_t pixelType, byteOrder, rowBytes;
    std::vector<uint8_t> data;
    std::vector<uint8_t> rgba;
};

std::vector<uint8_t> withAlpha(std::vector<uint8_t> rgba, uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3)
{
    rgba[3] = a0, rgba[7] = a1, rgba[11] = a2, rgba[15] = a3;
    return rgba;
}

TEST(DecodePixmap, EveryPixelTypeInBothByteOrders)
{
    const Case cases[] = {
        {"RGB32 big", 0, 0, 10, {0xEE, 255, 0, 0, 0, 0, 255, 0, 9, 9, 0, 0, 0, 255, 0, 132, 132, 132}, kPicture},
        {"RGB32 little", 0, 1, 10, {0, 0, 255, 0xEE, 0, 255, 0, 0, 9, 9, 255, 0, 0, 0, 132, 132, 132, 0}, kPicture},
        {"ARGB32 big", 1, 0, 10, {0x80, 255, 0, 0, 0xFF, 0, 255, 0, 9, 9, 0x00, 0, 0, 255, 0x40, 132, 132, 132},
         withAlpha(kPicture, 0x80, 0xFF, 0x00, 0x40)},
        {"ARGB32 little", 1, 1, 10, {0, 0, 255, 0x80, 0, 255, 0, 0xFF, 9, 9, 255, 0, 0, 0x00, 132, 132, 132, 0x40},
         withAlpha(kPicture, 0x80, 0xFF, 0x00, 0x40)},
        {"RGB16 big", 2, 0, 6, {0xFC, 0x00, 0x03, 0xE0, 9, 9, 0x00, 0x1F, 0x42, 0x10}, kPicture},
        {"RGB16 little", 2, 1, 6, {0x00, 0x7C, 0xE0, 0x03, 9, 9, 0x1F, 0x00, 0x10, 0x42}, kPicture},
        {"ARGB16 big", 3, 0, 6, {0xFC, 0x00, 0x03, 0xE0, 9, 9, 0x80, 0x1F, 0x42, 0x10}, withAlpha(kPicture, 255, 0, 255, 0)},
        {"ARGB16 little", 3, 1, 6, {0x00, 0xFC, 0xE0, 0x03, 9, 9, 0x1F, 0x80, 0x10, 0x42}, withAlpha(kPicture, 255, 0, 255, 0)},
        {"RGB16_565 big", 4, 0, 6, {0xF8, 0x00, 0x07, 0xE0, 9, 9, 0x00, 0x1F, 0x84, 0x10},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 132, 130, 132, 255}},
        {"RGB16_565 little", 4, 1, 6, {0x00, 0xF8, 0xE0, 0x07, 9, 9, 0x1F, 0x00, 0x10, 0x84},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 132, 130, 132, 255}},
        {"RGB24 big", 5, 0, 8, {255, 0, 0, 0, 255, 0, 9, 9, 0, 0, 255, 132, 132, 132}, kPicture},
        {"RGB24 little", 5, 1, 8, {0, 0, 255, 0, 255, 0, 9, 9, 255, 0, 0, 132, 132, 132}, kPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixmapDesc desc;
        desc.width = desc.height = 2;
        desc.rowBytes = c.rowBytes;
        desc.pixelType = c.pixelType;
        desc.byteOrder = c.byteOrder;
        auto data = c.data;
        data.resize(size_t(c.rowBytes) * 2, 9);  // the last row's padding
        model::Texture texture;
        std::string error;
        ASSERT_TRUE(decodePixmap(desc, data.data(), data.size(), texture, error)) << error;
        EXPECT_EQ(texture.width, 2u);
        EXPECT_EQ(texture.height, 2u);
        EXPECT_EQ(texture.rgba, c.rgba);
    }
}

TEST(DecodePixmap, InconsistentDescriptionsAreRefusedBeforeAllocating)
{
    const std::vector<uint8_t> data(64, 0);
    auto desc = [](uint32_t w, uint32_t h, uint32_t rowBytes, uint32_t type, uint32_t size = 0, uint32_t order = 0) {
        PixmapDesc d;
        d.width = w, d.height = h, d.rowBytes = rowBytes, d.pixelType = type, d.pixelSize = size, d.byteOrder = order;
        return d;
    };
    const std::pair<const char*, PixmapDesc> cases[] = {
        {"unknown type", desc(2, 2, 8, 6)},
        {"pixel size disagrees", desc(2, 2, 8, 0, 16)},
        {"unknown byte order", desc(2, 2, 8, 0, 32, 2)},
        {"no width", desc(0, 2, 8, 0)},
        {"too wide", desc(16385, 1, 16385 * 4, 0)},
        {"too tall", desc(1, 16385, 4, 0)},
        {"rows too short", desc(4, 2, 12, 0)},
        {"data too short", desc(2, 9, 8, 1)},
        {"rows overflow 32 bits", desc(2, 16384, 0xFFFFFFFF, 0)},
    };
    for (const auto& [name, d] : cases) {
        SCOPED_TRACE(name);
        model::Texture texture;
        std::string error;
        EXPECT_FALSE(decodePixmap(d, data.data(), data.size(), texture, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(texture.rgba.empty());
    }
    model::Texture texture;
    std::string error;
    EXPECT_TRUE(decodePixmap(desc(2, 2, 8, 0, 32), data.data(), data.size(), texture, error)) << error;
    EXPECT_FALSE(decodePixmap(desc(2, 2, 8, 0, 32), nullptr, 0, texture, error));
}

}  // namespace
