// Sound synthesis from seeded noise, biquad filters and decaying partials.
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Random.h"

namespace assetgen {

namespace {

// Builds each named sound as a mono float buffer and can pack samples as a 16-bit WAV. Synthesise
// picks a recipe by name, sizes the buffer and mixes in layers of filtered noise and decaying sine
// tones, which add to what is already there. Finish then sets the peak level and fades the ends,
// so gains inside a recipe matter only relative to each other. Noise seeds are fixed numbers,
// which makes a sound repeatable.
constexpr double PEAK = 0.891; // -1 dBFS
constexpr double FADE_IN = 0.002, FADE_OUT = 0.008;

using Buffer = std::vector<float>;

size_t Samples(double seconds) {
    return size_t(seconds * SAMPLE_RATE);
}

// RBJ band-pass (constant peak gain), centre frequency changeable per sample.
class BandPass {
  public:
    explicit BandPass(double q) : q(q) {}
    double Step(double x, double freq) {
        // The coefficients are worked out again for each sample so that the centre can sweep,
        // while the past inputs and outputs carry over and keep the signal continuous. The middle
        // input coefficient is zero in this filter, so x1 serves only to become x2.
        double w = 2 * M_PI * freq / SAMPLE_RATE, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must be saved before the newer one overwrites it.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

  private:
    double q, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// One-pole low-pass, for softening noise.
class LowPass {
  public:
    double Step(double x, double freq) {
        double k = 1 - std::exp(-2 * M_PI * freq / SAMPLE_RATE);
        y += k * (x - y);
        return y;
    }

  private:
    double y = 0;
};

// Adds a noise burst shaped by env(t) and filtered around freq(t), starting at start seconds.
void AddNoise(Buffer& out, double start, double length, std::uint64_t seed, double q, double gain,
              const std::function<double(double)>& env, const std::function<double(double)>& freq) {
    Rng rng(seed);
    BandPass bp(q);
    size_t s0 = Samples(start), n = Samples(length);
    // The second test cuts a burst off at the end of the buffer, so a recipe's length limits its
    // layers.
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        // Time counts from the start of the burst, not of the buffer, so env and freq work the
        // same wherever it is placed.
        double t = double(i) / SAMPLE_RATE;
        double v = bp.Step(rng.Range(-1, 1), freq(t));
        out[s0 + i] += float(gain * env(t) * v);
    }
}

// A sine partial with an exponential decay and a few milliseconds of attack.
void AddTone(Buffer& out, double start, double freq, double decay, double gain, double glide = 0) {
    size_t s0 = Samples(start);
    double phase = 0;
    for (size_t i = 0; s0 + i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        double env = std::exp(-t / decay) * std::min(1.0, t / 0.003);
        // The attack makes the envelope zero at t = 0, so the quiet test waits 10 ms before it may
        // stop the loop. With decay 0.1 the tone ends after about 0.92 s.
        if (env < 1e-4 && t > 0.01) {
            break;
        }
        // Phase is summed step by step because the pitch may move; multiplying a changing
        // frequency by t would bend it wrongly. A tone at 110 with glide 0.6 starts at 176 Hz and
        // settles to 110.
        phase += 2 * M_PI * freq * (1 + glide * std::exp(-t / 0.03)) / SAMPLE_RATE;
        out[s0 + i] += float(gain * env * std::sin(phase));
    }
}

// A bell: inharmonic partials, the higher ones dying faster.
void AddBell(Buffer& out, double start, double freq, double decay, double gain) {
    const double RATIOS[] = {1.0, 2.0, 2.76, 4.07, 5.43};
    const double LEVELS[] = {1.0, 0.5, 0.32, 0.18, 0.1};
    for (int k = 0; k < 5; ++k) {
        // Each partial decays faster than the one below: with decay 0.9 the first keeps 0.9 s and
        // the fifth gets 0.9 / 4.2, about 0.21 s.
        AddTone(out, start, freq * RATIOS[k], decay / (1 + k * 0.8), gain * LEVELS[k]);
    }
}

double Note(int semitonesFromA4) {
    // Twelve semitones double the frequency; 3 gives about 523 Hz and negative values go below A4.
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

auto Decay(double tau) {
    // Captures tau by value because the returned function outlives this call. The 2 ms ramp avoids
    // a click at the start.
    return [tau](double t) { return std::exp(-t / tau) * std::min(1.0, t / 0.002); };
}

// A card sliding over felt: a rising then falling rush of filtered noise.
void AddSlide(Buffer& out, double start, std::uint64_t seed, double gain) {
    // The half sine times the decay peaks early, near 0.054 s, while the filter centre climbs from
    // 1800 to 3240 Hz.
    AddNoise(
        out, start, 0.16, seed, 0.9, gain,
        [](double t) { return std::sin(std::min(1.0, t / 0.16) * M_PI) * std::exp(-t / 0.09); },
        [](double t) { return 1800 + 9000 * t; });
    // A short tick near the end of the slide; seed + 1 gives it noise of its own.
    AddNoise(out, start + 0.12, 0.05, seed + 1, 1.5, gain * 0.8, Decay(0.012), [](double) { return 2600.0; });
}

void AddWhoosh(Buffer& out, double from, double to, std::uint64_t seed) {
    AddNoise(
        out, 0, 0.3, seed, 1.1, 0.9,
        [](double t) { return std::pow(std::sin(std::min(1.0, t / 0.3) * M_PI), 2); },
        [=](double t) { return from * std::pow(to / from, t / 0.3); });
}

Buffer Synthesise(const std::string& name) {
    Buffer out;
    if (name == "card_error-wav") {
        out.assign(Samples(0.35), 0);
        AddTone(out, 0, 110, 0.07, 1.0, 0.6);
        AddTone(out, 0.09, 92, 0.08, 0.8, 0.6);
        AddNoise(out, 0, 0.12, 1, 0.7, 0.5, Decay(0.02), [](double) { return 300.0; });
    } else if (name == "cardbacksite-wav") {
        out.assign(Samples(0.3), 0);
        AddNoise(out, 0, 0.08, 2, 1.4, 1.0, Decay(0.014), [](double) { return 2800.0; });
        AddTone(out, 0, 190, 0.04, 0.5);
        AddBell(out, 0.01, 1568, 0.12, 0.12);
    } else if (name == "draw_card1-wav") {
        out.assign(Samples(0.24), 0);
        AddSlide(out, 0, 3, 1.0);
    } else if (name == "draw_card3-wav") {
        out.assign(Samples(0.38), 0);
        for (int i = 0; i < 3; ++i) {
            // Seeds 4, 14 and 24 leave room for the seed + 1 used inside AddSlide, so no two
            // layers share noise.
            AddSlide(out, i * 0.06, 4 + i * 10, 0.8);
        }
    } else if (name == "place_card-wav") {
        out.assign(Samples(0.2), 0);
        AddNoise(out, 0, 0.1, 5, 1.0, 1.0, Decay(0.02), [](double) { return 1300.0; });
        AddTone(out, 0, 150, 0.035, 0.45);
    } else if (name == "new_deal-wav") {
        out.assign(Samples(0.62), 0);
        double t = 0;
        for (int i = 0; i < 14; ++i) {
            AddNoise(out, t, 0.04, 6 + i, 1.6, 0.9, Decay(0.008),
                     [i](double) { return 2200.0 + 90 * (i % 4); });
            // The gap shrinks from 50 ms to about 29 ms, so the ticks speed up. The last starts
            // near 0.525 s and ends near 0.565, inside the 0.62 s buffer.
            t += 0.05 - i * 0.0016;
        }
    } else if (name == "undo") {
        out.assign(Samples(0.28), 0);
        AddNoise(
            out, 0, 0.22, 7, 1.0, 0.9, [](double t) { return std::pow(std::sin(t / 0.22 * M_PI), 2); },
            [](double t) { return 3200 * std::pow(0.3, t / 0.22); });
        AddNoise(out, 0.2, 0.06, 8, 1.5, 0.6, Decay(0.01), [](double) { return 2000.0; });
    } else if (name == "victory-wav") {
        out.assign(Samples(3.0), 0);
        // Semitones above A4 that spell a rising C major chord, C5 to E6. The last of these bells
        // starts at 0.52 s, before the full chord at 0.75.
        const int NOTES[] = {3, 7, 10, 15, 19};
        for (int i = 0; i < 5; ++i) {
            AddBell(out, i * 0.13, Note(NOTES[i]), 0.9, 0.5);
        }
        for (int n : {3, 7, 10, 15}) {
            AddBell(out, 0.75, Note(n), 0.9, 0.35);
        }
    } else if (name == "new_record") {
        out.assign(Samples(1.4), 0);
        const int NOTES[] = {10, 14, 17, 22, 26};
        for (int i = 0; i < 5; ++i) {
            AddBell(out, i * 0.08, Note(NOTES[i]), 0.5, 0.45);
        }
        AddNoise(out, 0.3, 0.8, 9, 3.0, 0.15, Decay(0.25),
                 [](double t) { return 6000 + 2000 * std::sin(t * 30); });
    } else if (name == "main_menu_slide_in-wav") {
        out.assign(Samples(0.32), 0);
        AddWhoosh(out, 500, 2600, 10);
    } else {
        // Any name without a branch above ends up here, including main_menu_slide_out-wav, so a
        // new sound needs its own branch as well as an entry in SoundNames.
        out.assign(Samples(0.32), 0);
        AddWhoosh(out, 2600, 500, 11);
    }
    return out;
}

void Finish(Buffer& b) {
    float peak = 0;
    for (float v : b) {
        peak = std::max(peak, std::abs(v));
    }
    // Silence has no peak to scale by, and dividing by it would fill the buffer with invalid
    // numbers.
    if (peak > 0) {
        for (float& v : b) {
            v = float(v * PEAK / peak);
        }
    }
    // Long sounds get a longer release so a ringing tail never stops abruptly.
    size_t in = Samples(FADE_IN), out = std::max(Samples(FADE_OUT), b.size() / 10);
    for (size_t i = 0; i < b.size(); ++i) {
        double g = 1;
        if (i < in) {
            g = double(i) / in;
        }
        // Written as a sum because size minus out would wrap around for a buffer shorter than the
        // fade. The last sample gets gain 0, and the smaller gain wins where the fades overlap. A
        // 3 s sound is released over 0.3 s.
        if (i + out >= b.size()) {
            g = std::min(g, double(b.size() - 1 - i) / out);
        }
        b[i] = float(b[i] * g);
    }
}

} // namespace

const std::vector<std::string>& SoundNames() {
    static const std::vector<std::string> names = {"card_error-wav",
                                                   "cardbacksite-wav",
                                                   "draw_card1-wav",
                                                   "draw_card3-wav",
                                                   "place_card-wav",
                                                   "new_deal-wav",
                                                   "undo",
                                                   "victory-wav",
                                                   "new_record",
                                                   "main_menu_slide_in-wav",
                                                   "main_menu_slide_out-wav"};
    return names;
}

std::vector<float> SynthesiseSound(const std::string& name) {
    Buffer b = Synthesise(name);
    Finish(b);
    return b;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            // Shifting writes the low byte first, as WAV requires, whatever the byte order of the
            // machine.
            out.push_back(std::uint8_t(v >> (8 * i)));
        }
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(std::uint8_t(t[i]));
        }
    };
    std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(SAMPLE_RATE);
    // Bytes per second, then bytes per sample frame and bits per sample; these three must change
    // together if the format does.
    u32(SAMPLE_RATE * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float v : samples) {
        // Clamping first keeps the value within 16 bits. Full scale maps to 32767 and -32767, and
        // 0.5 becomes 16384 after rounding.
        long s = std::lround(std::clamp(v, -1.f, 1.f) * 32767.f);
        u16(std::uint16_t(std::int16_t(s)));
    }
    return out;
}

} // namespace assetgen
