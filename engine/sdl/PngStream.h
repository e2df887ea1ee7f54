// Decoding a PNG file straight into a texture, a band of rows at a time.
#pragma once

#include <SDL.h>

#include <filesystem>

namespace eng {

// Reads `file` with libpng and uploads it to a new static RGBA texture in bands of rows, so that the
// whole decoded picture never sits in memory beside the texture's own copy (for a window-sized
// backdrop that was two pictures more at the moment of upload). Images without alpha get an opaque
// alpha channel and `opaque` set. Answers nullptr, having logged nothing, for what it does not take
// (not a PNG, interlaced, a libpng error, no texture of that size): the caller then decodes the file
// the ordinary way, which reports what is wrong with it.
SDL_Texture* StreamPngTexture(SDL_Renderer* renderer, const std::filesystem::path& file, bool& opaque);

} // namespace eng
