// What the engine reads from a sound file itself: the length of a PCM WAV file.
#pragma once

#include <filesystem>

namespace eng {

// The length in seconds of a PCM WAV file; 0 when it cannot be read.
double WavDuration(const std::filesystem::path& file);

} // namespace eng
