// PNG encoding and decoding in memory, with fixed settings so the same pixels give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // straight RGBA, row by row
};

// Opaque canvases are written as RGB to save space.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas);
// Empty image when the bytes are not a PNG.
RgbaImage DecodePng(const std::vector<std::uint8_t>& bytes);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
// Creates missing parent folders; false when the file could not be written.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace assetgen
