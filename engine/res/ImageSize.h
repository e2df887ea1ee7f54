// The pixel size of a PNG or JPEG image, read from its header without decoding the picture.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

struct ImageSize {
    int width = 0, height = 0;
    bool operator==(const ImageSize&) const = default;
};

// The size a PNG (its IHDR chunk) or a baseline or progressive JPEG (its frame header) declares;
// nothing for anything else, a truncated header, or a size of zero. Only the header is trusted:
// the picture after it may still fail to decode.
std::optional<ImageSize> ReadImageSize(std::string_view bytes);
// The same for a file; only its first bytes are read (up to 64 KiB, where a JPEG's frame header is).
std::optional<ImageSize> ReadImageFileSize(const std::filesystem::path& file);

} // namespace eng
