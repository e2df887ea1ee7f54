// Image headers: the PNG IHDR chunk and the JPEG start-of-frame segment.
#include "engine/res/ImageSize.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace eng {
namespace {
constexpr std::size_t HEAD_BYTES = 64 * 1024;
// Larger sides than any renderer takes; a header claiming more is not believed.
constexpr std::uint32_t MAX_SIDE = 1 << 16;

std::uint32_t Big(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

std::optional<ImageSize> Checked(std::uint32_t w, std::uint32_t h) {
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE) {
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageSize> PngSize(std::string_view b) {
    // Signature, then the first chunk, which must be IHDR: length 13, type, width, height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    return Checked(Big(b, 16, 4), Big(b, 20, 4));
}

std::optional<ImageSize> JpegSize(std::string_view b) {
    std::size_t at = 2; // after the start-of-image marker
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) {
            return std::nullopt;
        }
        unsigned marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2; // markers without a length
            continue;
        }
        std::uint32_t length = Big(b, at + 2, 2);
        if (length < 2) {
            return std::nullopt;
        }
        // Start of frame, any coding but the huffman-table, arithmetic-table and restart markers.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) {
                return std::nullopt;
            }
            return Checked(Big(b, at + 7, 2), Big(b, at + 5, 2));
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return std::nullopt; // the picture (or its end) before any frame header
        }
        at += 2 + length;
    }
    return std::nullopt;
}
} // namespace

std::optional<ImageSize> ReadImageSize(std::string_view b) {
    static constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);
    if (b.substr(0, 8) == PNG_SIGNATURE) {
        return PngSize(b);
    }
    if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
        static_cast<unsigned char>(b[1]) == 0xD8) {
        return JpegSize(b);
    }
    return std::nullopt;
}

std::optional<ImageSize> ReadImageFileSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string head(HEAD_BYTES, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return ReadImageSize(head);
}

} // namespace eng
