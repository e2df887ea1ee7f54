// Seeded pseudo-random numbers and smooth noise, so every textured asset is reproducible.
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen {

// splitmix64: tiny, fast, and the same sequence on every machine.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

  private:
    std::uint64_t state;
};

// A hash of integer lattice coordinates to [0, 1).
inline double Hash2(std::int64_t x, std::int64_t y, std::uint64_t seed) {
    Rng r(seed ^ (std::uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(y) * 0xC2B2AE3D27D4EB4Full));
    return r.Uniform();
}

// Smoothly interpolated lattice noise in [0, 1); wraps with the given period when positive.
inline double ValueNoise(double x, double y, std::uint64_t seed, int period = 0) {
    double fx = std::floor(x), fy = std::floor(y);
    std::int64_t ix = std::int64_t(fx), iy = std::int64_t(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](std::int64_t i, std::int64_t j) {
        if (period > 0) {
            i = ((i % period) + period) % period;
            j = ((j % period) + period) % period;
        }
        return Hash2(i, j, seed);
    };
    double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Several octaves of ValueNoise, normalised to [0, 1).
inline double Fbm(double x, double y, std::uint64_t seed, int octaves) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + i * 7919);
        norm += amp;
        amp *= 0.5;
        x *= 2;
        y *= 2;
    }
    return sum / norm;
}

} // namespace assetgen
