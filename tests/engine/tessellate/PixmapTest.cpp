/*
 * Tests decodePixmap, which turns a described block of packed pixels into a texture of RGBA bytes.
 * Each case fills a PixmapDesc with size, row stride, pixel type and byte order, passes a byte
 * buffer, and checks the returned flag, the error text and the texture. The first test decodes one
 * 2 x 2 picture in each pixel type and both byte orders. The second sweeps every 16-bit value
 * through long rows. The third checks that bad descriptions fail and leave the texture empty.
 */
#include "tessellate/Pixmap.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// The same 2 x 2 picture in every pixel type: red, green / blue, grey, rows
// from the top. Rows carry two bytes of padding past the pixels.
const model::Pixels kPicture{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 132, 132, 132, 255};

// One encoding of the picture: the decoder's pixel type and byte order, the stride in bytes, both
// rows' bytes except the last row's padding, and the RGBA it must decode to.
struct Case {
    const char* name;
    uint32_t pixelType, byteOrder, rowBytes;
    std::vector<uint8_t> data;
    model::Pixels rgba;
};

// Takes the picture by value and sets the alpha byte of each of the four pixels, at offsets 3, 7,
// 11 and 15, so the ARGB cases can reuse kPicture.
model::Pixels withAlpha(model::Pixels rgba, uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3)
{
    rgba[3] = a0, rgba[7] = a1, rgba[11] = a2, rgba[15] = a3;
    return rgba;
}

TEST(DecodePixmap, EveryPixelTypeInBothByteOrders)
{
    // Padding bytes are 9 and the RGB32 spare byte is 0xEE, so reading either as colour fails.
    // RGB16 big stores red as 0xFC00, top bit set, yet expects opaque red, while ARGB16 reads that
    // bit as alpha. Grey 0x4210 has 16 in each five-bit channel and widens to 132. In 565, grey
    // 0x8410 has green 32 of six bits, which widens to 130.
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
        // Grows the buffer to exactly two strides, adding the last row's two padding bytes, so the
        // length seen by the decoder is rowBytes * height.
        data.resize(size_t(c.rowBytes) * 2, 9);  // the last row's padding
        model::Texture texture;
        std::string error;
        // ASSERT_TRUE ends the whole test on the first case that fails and prints the decoder's
        // error text.
        ASSERT_TRUE(decodePixmap(desc, data.data(), data.size(), texture, error)) << error;
        EXPECT_EQ(texture.width, 2u);
        EXPECT_EQ(texture.height, 2u);
        EXPECT_EQ(texture.rgba, c.rgba);
    }
}

TEST(DecodePixmap, Every16BitPixelInRowsOfAnyLength)
{
    // Every value of a 16-bit pixel, in rows long enough to be decoded eight
    // pixels at a time and with a tail of five: channels of five (or six)
    // bits widen to eight by repeating their top bits, and ARGB16's top bit
    // is the alpha.
    constexpr uint32_t width = 4093, height = 17, rowBytes = 2 * width + 2;
    // Shifts the channel to the top of the byte and fills the low bits with its own top bits:
    // five-bit 16 gives 128 | 4 = 132, six-bit 32 gives 128 | 2 = 130.
    const auto widen = [](uint32_t v, int bits) { return uint8_t(v << (8 - bits) | v >> (2 * bits - 8)); };
    // Types 2, 3 and 4 are the 16-bit layouts, RGB16, ARGB16 and RGB16_565, each tried in both
    // byte orders.
    for (const uint32_t type : {2u, 3u, 4u})
        for (const uint32_t order : {0u, 1u}) {
            SCOPED_TRACE(std::to_string(type) + (order ? " little" : " big"));
            // Every byte starts as 9, so each row's two padding bytes stay 9 after the pixels are
            // written.
            std::vector<uint8_t> data(size_t(rowBytes) * height, 9);
            model::Pixels expected;
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) {
                    // The counter runs on across rows, 17 * 4093 = 69581 pixels, so the uint16_t
                    // wraps and every 16-bit value appears at least once.
                    const uint16_t v = uint16_t(y * width + x);
                    // Order 0 stores the high byte first and order 1 the low byte first.
                    data[y * rowBytes + 2 * x + order] = uint8_t(v >> 8);
                    data[y * rowBytes + 2 * x + 1 - order] = uint8_t(v);
                    // 565 splits the bits 5-6-5 and is always opaque; the other two use 5-5-5, and
                    // only ARGB16 takes alpha from bit 15.
                    if (type == 4)
                        expected.insert(expected.end(), {widen(v >> 11, 5), widen(v >> 5 & 63, 6), widen(v & 31, 5), 255});
                    else
                        expected.insert(expected.end(), {widen(v >> 10 & 31, 5), widen(v >> 5 & 31, 5), widen(v & 31, 5),
                                                         uint8_t(type == 2 || v & 0x8000 ? 255 : 0)});
                }
            PixmapDesc desc;
            desc.width = width, desc.height = height, desc.rowBytes = rowBytes;
            desc.pixelType = type, desc.byteOrder = order;
            model::Texture texture;
            std::string error;
            ASSERT_TRUE(decodePixmap(desc, data.data(), data.size(), texture, error)) << error;
            ASSERT_EQ(texture.rgba.size(), expected.size());
            // Byte-by-byte comparison so a failure names the pixel and channel rather than dumping
            // 278k bytes.
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(texture.rgba[i], expected[i]) << "pixel " << i / 4 << " byte " << i % 4;
        }
}

TEST(DecodePixmap, InconsistentDescriptionsAreRefusedBeforeAllocating)
{
    // 64 bytes is enough for the valid 2 x 2 stride-8 description and too few for 9 rows.
    const std::vector<uint8_t> data(64, 0);
    auto desc = [](uint32_t w, uint32_t h, uint32_t rowBytes, uint32_t type, uint32_t size = 0, uint32_t order = 0) {
        PixmapDesc d;
        d.width = w, d.height = h, d.rowBytes = rowBytes, d.pixelType = type, d.pixelSize = size, d.byteOrder = order;
        return d;
    };
    // Each case breaks one rule: stride shorter than the row (4 * 4 = 16 > 12), data shorter than
    // rowBytes * height (8 * 9 = 72 > 64), a stride times height that overflows 32 bits, a side of
    // 16385, zero width, or a type, size or order the decoder must refuse.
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
        // An empty texture shows nothing was filled in before the refusal.
        EXPECT_TRUE(texture.rgba.empty());
    }
    model::Texture texture;
    std::string error;
    // The same description with pixel size 32 decodes, so the refusals come from the broken
    // fields; a null buffer of length 0 is then refused.
    EXPECT_TRUE(decodePixmap(desc(2, 2, 8, 0, 32), data.data(), data.size(), texture, error)) << error;
    EXPECT_FALSE(decodePixmap(desc(2, 2, 8, 0, 32), nullptr, 0, texture, error));
}

}  // namespace
