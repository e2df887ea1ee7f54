// Sprite atlases: the text file that names the rectangles of one atlas image.
//
//   # comment
//   atlas Cards
//   image Cards.png
//   scale 2
//   sprite Card-Back-BG-01 0 0 128 176
//   sprite Button 130 0 64 64 12 12 12 12
//
// Lines end in LF or CRLF; blank lines and lines starting with '#' are ignored. Sprite rectangles are
// in image pixels from the top-left corner; the optional four numbers are the nine-slice borders
// (left, right, bottom, top) in pixels. "scale" is image pixels per design unit.
//
// An atlas may spread over several images: a line "page CardBack-02.png" after the image line starts
// another one, and the sprites after it lie in that image. A table that shows one sprite of such an
// atlas then holds one small image, not all of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct AtlasSprite {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    int borderLeft = 0, borderRight = 0, borderBottom = 0, borderTop = 0;
    int page = 0; // 0: the atlas's image; n: its n-th page line
};

// A parsed atlas. Sprites keep the order of the file; Find looks names up in O(log n) through an
// index that ParseAtlasFile builds (an atlas assembled by hand without it is searched linearly).
struct AtlasFile {
    std::string name;
    std::string image;              // relative to the .atlas file
    std::vector<std::string> pages; // the images of the page lines, in order
    float scale = 1.0f;
    std::vector<AtlasSprite> sprites;
    std::vector<std::uint32_t> byName; // indices into sprites, sorted by sprite name

    const AtlasSprite* Find(std::string_view spriteName) const;
    // The image file a sprite lies in.
    const std::string& PageImage(int page) const;
};

// Lines longer than this are refused: no line of a real atlas comes close.
constexpr size_t ATLAS_MAX_LINE = 4096;

// The atlas, or nothing with "line N: message" in error. Never throws; any input is safe.
// Refused: a missing or repeated "atlas" or "image" line, a page line before the image line or
// without a file name, a repeated "scale", an unknown keyword,
// a wrong number of fields, a field that is not a number, scale not a finite number above 0, a sprite
// with negative position, zero or negative size, negative borders or borders wider than the sprite,
// a repeated sprite name, an over-long line.
std::optional<AtlasFile> ParseAtlasFile(std::string_view text, std::string* error);

} // namespace eng
