// Image sizes from headers: what a PNG or a JPEG declares, and every header that must not be believed.
#include "engine/res/ImageSize.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

// Builds just enough of a PNG for its size to be read: the 8-byte signature, a chunk length of 13,
// the chunk's name, width, height and five more header bytes. No checksum follows, so the reader
// must manage without one.
std::string Png(unsigned w, unsigned h, const char* chunk = "IHDR") {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0d", 4) + chunk;
    for (unsigned v : {w, h}) {
        // Highest byte first, as PNG stores numbers: 1990 is 0x7C6 and goes out as 00 00 07 C6.
        for (int shift = 24; shift >= 0; shift -= 8) {
            b += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    return b + std::string("\x08\x06\0\0\0", 5);
}

std::string Segment(unsigned char marker, std::string body) {
    // A JPEG segment's length counts its own two bytes but not the marker, so the 14-byte body of
    // APP0 is written with length 16.
    std::size_t n = body.size() + 2;
    return std::string("\xFF", 1) + static_cast<char>(marker) + static_cast<char>(n >> 8) +
           static_cast<char>(n & 0xFF) + body;
}

// A frame header: precision, height, width, then one component.
std::string Frame(unsigned char marker, unsigned w, unsigned h) {
    // Height stands before width, the other way round from PNG. A reader that swapped them would
    // report 1280 by 720 for the 720 by 1280 row.
    std::string body{'\x08',
                     static_cast<char>(h >> 8),
                     static_cast<char>(h & 0xFF),
                     static_cast<char>(w >> 8),
                     static_cast<char>(w & 0xFF),
                     '\x01',
                     '\x01',
                     '\x11',
                     '\x00'};
    return Segment(marker, body);
}

const std::string SOI("\xFF\xD8", 2);
// The length is passed because the body contains zero bytes, at which a plain literal would end.
const std::string APP0 = Segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
// Its marker lies among the frame markers from 0xC0 to 0xCF, so a reader that took that whole
// range for frames would find a size of zero here.
const std::string DHT = Segment(0xC4, std::string(20, '\0')); // a table, not a frame

TEST(ImageSizeTest, ReadsTheDeclaredSizeAndRefusesWhatCannotBeTrusted) {
    // The cuts are placed to hurt: 20 bytes of a PNG end after the width and before the height,
    // and 6 bytes of a frame end after the first byte of the height. The segment of length 1
    // cannot even hold its own length field.
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<ImageSize> size;
    } cases[] = {
        {"png", Png(1990, 1678), ImageSize{1990, 1678}},
        {"png, one pixel", Png(1, 1), ImageSize{1, 1}},
        {"png cut inside the header", Png(64, 64).substr(0, 20), std::nullopt},
        {"png whose first chunk is not the header", Png(64, 64, "gAMA"), std::nullopt},
        {"png of zero width", Png(0, 64), std::nullopt},
        {"png larger than any renderer takes", Png(70000, 64), std::nullopt},
        {"baseline jpeg after its app segment", SOI + APP0 + Frame(0xC0, 720, 1280), ImageSize{720, 1280}},
        {"progressive jpeg after a huffman table", SOI + DHT + Frame(0xC2, 300, 200), ImageSize{300, 200}},
        {"jpeg with fill bytes", SOI + "\xFF\xFF" + Frame(0xC0, 8, 9), ImageSize{8, 9}},
        {"jpeg whose picture starts before a frame", SOI + Segment(0xDA, "xx") + Frame(0xC0, 8, 8),
         std::nullopt},
        {"jpeg with a segment shorter than its length", SOI + std::string("\xFF\xE0\x00\x01", 4),
         std::nullopt},
        {"jpeg cut inside the frame header", SOI + Frame(0xC0, 8, 8).substr(0, 6), std::nullopt},
        {"jpeg with garbage between segments", SOI + "x" + Frame(0xC0, 8, 8), std::nullopt},
        {"neither", "GIF89a\x10\0\x10\0", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadImageSize(c.bytes), c.size) << c.name;
    }
}

TEST(ImageSizeTest, AFileThatIsMissingHasNoSize) {
    EXPECT_EQ(ReadImageFileSize("/nonexistent/picture.png"), std::nullopt);
}

} // namespace
} // namespace eng
