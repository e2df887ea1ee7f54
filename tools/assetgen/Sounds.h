// The game's eleven sound effects, synthesised: noise-based card sounds, bells, whooshes and a thud.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int SAMPLE_RATE = 44100;

// Sound names as the game plays them; each is written as Music/Sound/<name>.wav.
const std::vector<std::string>& SoundNames();
// Mono samples in [-1, 1], normalised, with short fades at both ends.
std::vector<float> SynthesiseSound(const std::string& name);
// 16-bit PCM mono RIFF/WAVE bytes.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples);

} // namespace assetgen
