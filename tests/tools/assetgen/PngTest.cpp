// PNG round trips: straight alpha must survive the premultiplied canvas, opaque images drop alpha.
#include <gtest/gtest.h>

#include "Png.h"

using namespace assetgen;

// Encodes small canvases to PNG bytes in memory and decodes them again, comparing pixels, the
// colour type and the result for broken input. Pixels left unset must come back as transparent
// black, and each channel may be off by one, since 0.5 falls between 127 and 128.
TEST(PngTest, TranslucentPixelsRoundTrip) {
    Canvas c(3, 2);
    c.Set(0, 0, {1, 0, 0, 1});
    c.Set(1, 0, {0, 0.5f, 1, 0.5f});
    c.Set(2, 1, {0.2f, 0.4f, 0.6f, 0.2f});
    RgbaImage img = DecodePng(EncodePng(c));
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    const std::uint8_t expected[][4] = {{255, 0, 0, 255}, {0, 128, 255, 128}, {0, 0, 0, 0},
                                        {0, 0, 0, 0},     {0, 0, 0, 0},       {51, 102, 153, 51}};
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(img.pixels[size_t(i) * 4 + k], expected[i][k], 1)
                << "pixel " << i << " channel " << k;
        }
    }
}

TEST(PngTest, OpaqueCanvasIsWrittenWithoutAlpha) {
    Canvas c(2, 2);
    c.Clear(Hex(0x336699));
    std::vector<std::uint8_t> bytes = EncodePng(c);
    // The colour type follows the 8-byte signature, the chunk's length and type, both sizes and
    // the bit depth: 8 + 8 + 8 + 1 = 25.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 2) << "colour type RGB";
    RgbaImage img = DecodePng(bytes);
    EXPECT_EQ(img.pixels[3], 255);
    EXPECT_EQ(img.pixels[0], 0x33);
}

TEST(PngTest, GarbageDecodesToEmpty) {
    EXPECT_EQ(DecodePng({1, 2, 3}).width, 0);
    std::vector<std::uint8_t> truncated = EncodePng(Canvas(4, 4));
    // Half a file has a valid start but lacks its end.
    truncated.resize(truncated.size() / 2);
    EXPECT_EQ(DecodePng(truncated).pixels.size(), 0u);
}
