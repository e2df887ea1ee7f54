// Backdrops: felts, woods, quiet patterns and four scenes. Low-contrast on purpose, so the cards
// stand out; texture is a small repeating tile so the images compress well.
#include "Backdrops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "Random.h"

namespace assetgen {

namespace {

constexpr int TILE = 64;

// Soft woven grain, repeating every TILE pixels, roughly in [-1, 1].
const std::array<float, TILE * TILE>& FeltTile() {
    // Built on the first call and then shared, since every felt pixel reads it.
    static const std::array<float, TILE* TILE> tile = [] {
        std::array<float, TILE * TILE> t{};
        for (int y = 0; y < TILE; ++y) {
            for (int x = 0; x < TILE; ++x) {
                // Cells are 4 and 2 pixels wide, so 16 and 32 of them span the tile; those counts
                // are passed along so that the pattern meets itself at the tile's edges.
                double n = 0.6 * ValueNoise(x / 4.0, y / 4.0, 3, TILE / 4) +
                           0.4 * ValueNoise(x / 2.0, y / 2.0, 4, TILE / 2);
                t[size_t(y) * TILE + x] = float((n - 0.5) * 2.2);
            }
        }
        return t;
    }();
    return tile;
}

// Coordinates must not be negative, because % would then give a negative index. RenderBackdrop
// starts at 0.5, which keeps to this.
float Grain(int x, int y) {
    return FeltTile()[size_t(y % TILE) * TILE + size_t(x % TILE)];
}

// 4x4 ordered dither offsets, enough to hide banding in slow gradients.
float Dither(int x, int y) {
    static const int BAYER[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    // The offsets run from about -0.47 to +0.47 of one 8-bit step, so a colour that is exactly on
    // a level still rounds to that level.
    return (BAYER[(y & 3) * 4 + (x & 3)] / 16.f - 0.47f) / 255.f;
}

// Makes the result opaque and doesn't clamp it; a k above 1 can push a channel past 1 until
// RenderBackdrop clamps it.
Rgba Scale(Rgba c, double k) {
    return {float(c.r * k), float(c.g * k), float(c.b * k), 1};
}

// The image size handed to each shader, so that falloffs and scenes fit both portrait and
// landscape while grain and motifs keep their size in pixels.
struct Frame {
    int w, h;
    double u(double x) const { return x / w; }
    double v(double y) const { return y / h; }
    // Distance from the centre, 1 at the middle of the longer edge.
    double Radius(double x, double y) const {
        // For 720x1280, m is 640: the middle of the right edge is at 0.56 and a corner at about
        // 1.15.
        double m = std::max(w, h) / 2.0;
        return std::hypot((x - w / 2.0) / m, (y - h / 2.0) / m);
    }
};

using Shader = std::function<Rgba(double x, double y, const Frame& f)>;

// The colours are captured by value, so the returned shader can outlive this call; the other
// shader makers do the same.
Shader Felt(Rgba centre, Rgba edge, double grain) {
    return [=](double x, double y, const Frame& f) {
        double r = f.Radius(x, y);
        // The mix reaches the edge colour at a radius of about 0.95 and is held there by the min,
        // so corners don't overshoot.
        Rgba c = Mix(centre, edge, std::min(1.0, r * r * 1.1));
        double g = 1 + grain * Grain(int(x), int(y));
        return Scale(c, g);
    };
}

Shader Wood(Rgba light, Rgba dark, double plank) {
    return [=](double x, double y, const Frame& f) {
        double col = std::floor(x / plank);
        // Hashed from the plank's index alone, so the whole plank shares one tone and its
        // neighbour gets another.
        double seed = Hash2(std::int64_t(col), 0, 41);
        // Grain runs along the plank with a slow sideways drift.
        double drift = 14 * ValueNoise(x / 70.0 + col * 5, y / 420.0, 43);
        double fine = 0.5 + 0.5 * std::sin((x + drift) / 2.3);
        double broad = ValueNoise((x + drift) / 9.0, y / 900.0 + col, 42);
        // The weights add up to 0.9, which leaves even the darkest grain a little short of the
        // dark colour.
        Rgba c = Mix(light, dark, 0.15 * fine + 0.45 * broad + 0.3 * seed);
        double edge = std::fmod(x, plank);
        // Darkens a three-pixel seam: for a 120-pixel plank, the pixel centres at 119.5, 0.5 and
        // 1.5.
        if (edge < 2 || edge > plank - 1) {
            c = Scale(c, 0.62);
        }
        double r = f.Radius(x, y);
        return Scale(c, 1 - 0.35 * r * r);
    };
}

// A faint motif laid over another shader; motif returns 0..1.
Shader Overlay(Shader base, std::function<double(double, double)> motif, Rgba ink, double strength) {
    return [=](double x, double y, const Frame& f) {
        return Mix(base(x, y, f), WithAlpha(ink, 1), strength * motif(x, y));
    };
}

// Uses floor so that negative input wraps too: -0.25 gives 0.75. DiamondMotif relies on this,
// since x - y goes below zero.
double Frac(double v) {
    return v - std::floor(v);
}

double DiamondMotif(double x, double y) {
    double u = Frac((x + y) / 90) - 0.5, v = Frac((x - y) / 90) - 0.5;
    double d = std::abs(u) + std::abs(v);
    return std::clamp(1 - std::abs(d - 0.32) * 30, 0.0, 1.0) + (d < 0.06 ? 1 : 0);
}

double StarMotif(double x, double y) {
    double s = 80;
    double row = std::floor(y / s);
    // Odd rows shift by half a cell, so the motifs are staggered.
    double lx = Frac(x / s + (std::fmod(row, 2) == 0 ? 0 : 0.5)) - 0.5, ly = Frac(y / s) - 0.5;
    double a = std::atan2(ly, lx), r = std::hypot(lx, ly);
    // The radius swings five times per turn between 0.02 and 0.12 of the cell, 1.6 to 9.6 pixels,
    // which makes five points.
    double edge = 0.07 + 0.05 * std::cos(5 * a);
    return std::clamp((edge - r) * 60, 0.0, 1.0);
}

double StripeMotif(double x, double y) {
    return Frac((x + y) / 28) < 0.5 ? 1 : 0;
}

// Rows are 0.866 of a cell apart, with every other one shifted by half a cell. The outline is
// where d is 0.42: at |lx| = 0.42 on the sides and |ly| of about 0.49 at the tips, fading out over
// roughly one pixel each way.
double HexMotif(double x, double y) {
    double s = 46;
    double qx = x / s, qy = y / s;
    double row = std::floor(qy / 0.866);
    double off = std::fmod(std::abs(row), 2) == 1 ? 0.5 : 0;
    double lx = Frac(qx + off) - 0.5, ly = Frac(qy / 0.866) - 0.5;
    double d = std::max(std::abs(lx), std::abs(lx) * 0.5 + std::abs(ly) * 0.866 * 0.866 * 1.15);
    return std::clamp(1 - std::abs(d - 0.42) * 40, 0.0, 1.0);
}

double ArcMotif(double x, double y) {
    double s = 72;
    double row = std::floor(y / (s / 2));
    double lx = Frac(x / s + (std::fmod(std::abs(row), 2) == 1 ? 0.5 : 0)) * s - s / 2;
    double ly = Frac(y / (s / 2)) * s / 2;
    double d = std::hypot(lx, ly - s / 2) / (s / 2);
    return std::clamp(1 - std::abs(Frac(d * 4) - 0.5) * 12, 0.0, 1.0) * (d < 1 ? 1 : 0);
}

double BokehMotif(double x, double y) {
    double best = 0;
    // The generator restarts from the same seed for each pixel, so all pixels see the same 28
    // discs. The number and order of draws in the loop must not depend on x or y.
    Rng rng(77);
    for (int i = 0; i < 28; ++i) {
        double cx = rng.Range(0, 1280), cy = rng.Range(0, 1280), r = rng.Range(30, 110);
        double d = std::hypot(x - cx, y - cy);
        // Takes the strongest disc instead of a sum, which keeps overlaps within 0..1.
        best = std::max(best, std::clamp((r - d) / 20, 0.0, 1.0) * rng.Range(0.3, 1.0));
    }
    return best;
}

// Needs at least two stops, as size() - 2 would wrap round below that.
Shader VerticalGradient(std::vector<Rgba> stops) {
    return [=](double x, double y, const Frame& f) {
        double t = std::clamp(f.v(y), 0.0, 1.0) * (stops.size() - 1);
        // The min keeps the very bottom in the last segment. With three stops, a height of 0.75
        // gives t = 1.5, halfway between the second and third.
        size_t i = std::min(stops.size() - 2, size_t(t));
        Rgba c = Mix(stops[i], stops[i + 1], t - i);
        double r = f.Radius(x, y);
        return Scale(c, 1 - 0.25 * r * r);
    };
}

Shader Aurora() {
    Shader sky = VerticalGradient({Hex(0x061A2B), Hex(0x0B3345), Hex(0x0E4A4A), Hex(0x0A2130)});
    return [=](double x, double y, const Frame& f) {
        Rgba c = sky(x, y, f);
        for (int k = 0; k < 2; ++k) {
            // The bands wave around 30% and 45% of the height, by 6% of it either way.
            double centre = f.h * (0.3 + 0.15 * k) + f.h * 0.06 * std::sin(f.u(x) * 5 + k * 2);
            double band = std::exp(-std::pow((y - centre) / (f.h * 0.05), 2));
            c = Mix(c, k == 0 ? Hex(0x3FD18B) : Hex(0x4FA3D9), 0.28 * band);
        }
        return c;
    };
}

Shader Mountains() {
    Shader sky = VerticalGradient({Hex(0x2B2D5C), Hex(0x7A4E7E), Hex(0xE39A6E)});
    return [=](double x, double y, const Frame& f) {
        Rgba c = sky(x, y, f);
        // A low sun behind the ranges.
        double sun = std::hypot(x - f.w * 0.62, (y - f.h * 0.56) * 1.2) / std::min(f.w, f.h);
        c = Mix(c, Hex(0xFFD6A0), 0.55 * std::exp(-sun * sun * 30));
        const Rgba layers[3] = {Hex(0x5A4670), Hex(0x3A2C55), Hex(0x1E1833)};
        for (int k = 0; k < 3; ++k) {
            double u = x / 260.0 * (1 + 0.35 * k) + k * 11.3;
            // Folds the noise about 0.5, where it becomes 1 with a sharp crest; values near 0 or 1
            // become valleys.
            double peaks = 1 - std::abs(2 * Fbm(u, k * 3.7, 50 + k, 4) - 1);
            double ridge = f.h * (0.6 + 0.1 * k) - std::min(f.w, f.h) * (0.2 - 0.04 * k) * peaks;
            if (y > ridge) {
                // Layers go from far to near and each starts from its own colour, not from c, so a
                // nearer range hides what lies behind it. The haze fades over some 40 pixels below
                // the ridge.
                c = Mix(layers[k], Hex(0xE39A6E), 0.12 * std::exp(-(y - ridge) / 40));
            }
        }
        return c;
    };
}

Shader NightSky() {
    Shader sky = VerticalGradient({Hex(0x050B24), Hex(0x132456), Hex(0x1F3C70)});
    return [=](double x, double y, const Frame& f) {
        Rgba c = sky(x, y, f);
        // Each 24-pixel cell holds at most one star, placed by hashing the cell, so a pixel has to
        // look at its own cell alone.
        std::int64_t gx = std::int64_t(x / 24), gy = std::int64_t(y / 24);
        double sx = (gx + Hash2(gx, gy, 61)) * 24, sy = (gy + Hash2(gx, gy, 62)) * 24;
        // A size of 0 means no star, since no distance is below it.
        double size = Hash2(gx, gy, 63) < 0.35 ? 1.4 : 0;
        if (std::hypot(x - sx, y - sy) < size) {
            c = Mix(c, Hex(0xFFF6DA), 0.8);
        }
        double mx = f.w * 0.78, my = f.h * 0.16, mr = std::min(f.w, f.h) * 0.07;
        double d = std::hypot(x - mx, y - my);
        c = Mix(c, Hex(0xFFF3C4), 0.25 * std::exp(-std::pow(d / (mr * 3), 2)));
        // The crescent is the part of the moon's disc outside a smaller disc shifted right and up,
        // so the lit side is at the lower left.
        if (d < mr && std::hypot(x - mx - mr * 0.45, y - my + mr * 0.2) > mr * 0.85) {
            c = Hex(0xFFF1C2);
        }
        return c;
    };
}

Shader Seaside() {
    Shader sky = VerticalGradient({Hex(0x7FB8D6), Hex(0x2E7FA8), Hex(0x155A7E), Hex(0x0C3B57)});
    return [=](double x, double y, const Frame& f) {
        Rgba c = sky(x, y, f);
        double wave = std::sin(f.u(x) * 18 + y / 9.0 + 3 * ValueNoise(x / 90.0, y / 40.0, 71));
        // Waves begin at 35% of the height and reach full strength at 85%; the max below keeps
        // crests and drops troughs, so the water is never darkened.
        double depth = std::clamp((f.v(y) - 0.35) * 2, 0.0, 1.0);
        return Mix(c, Hex(0xBFE6F2), 0.06 * depth * std::max(0.0, wave));
    };
}

Shader ShaderFor(int n) {
    switch (n) {
    case 1:
        return Felt(Hex(0x2F8A4F), Hex(0x12482A), 0.035);
    case 2:
        return Felt(Hex(0x2F6DB0), Hex(0x122E5A), 0.035);
    case 3:
        return Felt(Hex(0xA3303A), Hex(0x4E1219), 0.035);
    case 4:
        return Felt(Hex(0x1F8A86), Hex(0x0B3F41), 0.035);
    case 5:
        return Felt(Hex(0x6C3F9E), Hex(0x2E1848), 0.035);
    case 6:
        return Wood(Hex(0xA9713F), Hex(0x6A4020), 120);
    case 7:
        return Wood(Hex(0x6B4326), Hex(0x35200F), 90);
    case 8:
        return Overlay(Felt(Hex(0x2C7F48), Hex(0x113F24), 0.02), DiamondMotif, Hex(0x64B27C), 0.16);
    case 9:
        return Overlay(Felt(Hex(0x22386E), Hex(0x0C1736), 0.02), StarMotif, Hex(0x8EA6E0), 0.25);
    case 10:
        return VerticalGradient({Hex(0xF29E4C), Hex(0xC4526B), Hex(0x5B2A6E), Hex(0x23173F)});
    case 11:
        return VerticalGradient({Hex(0x2A8FA0), Hex(0x17607A), Hex(0x0D3950)});
    case 12:
        return Felt(Hex(0x5B6470), Hex(0x262B33), 0.05);
    case 13:
        return Overlay(Felt(Hex(0x1E7A5A), Hex(0x0A3828), 0.02), StripeMotif, Hex(0x2E9A72), 0.12);
    case 14:
        return Overlay(Felt(Hex(0x3A3D44), Hex(0x15161A), 0.02), HexMotif, Hex(0x7A808C), 0.2);
    case 15:
        return Felt(Hex(0x4F8F3A), Hex(0x1B3A17), 0.03);
    case 16:
        return Overlay(Felt(Hex(0x4A2A6E), Hex(0x1A0E2C), 0.015), BokehMotif, Hex(0xB48AE0), 0.22);
    case 17:
        return Felt(Hex(0xB08A5A), Hex(0x5E4426), 0.04);
    case 18:
        return Overlay(Felt(Hex(0x2A4C9E), Hex(0x0F1F4C), 0.02), ArcMotif, Hex(0x7A9AE0), 0.18);
    case 19:
        return Felt(Hex(0x7E2430), Hex(0x330B12), 0.06);
    case 20:
        return Felt(Hex(0x6E7A2E), Hex(0x2C3310), 0.035);
    case 46:
        return Aurora();
    case 47:
        return Mountains();
    case 48:
        return NightSky();
    // Takes 49 and also any number without a case of its own.
    default:
        return Seaside();
    }
}

} // namespace

// Must agree with ShaderFor: a number added here without a case there is drawn as Seaside.
std::vector<int> BackdropNumbers() {
    std::vector<int> out;
    for (int n = 1; n <= 20; ++n) {
        out.push_back(n);
    }
    for (int n = 46; n <= 49; ++n) {
        out.push_back(n);
    }
    return out;
}

bool HasLandscapeBackdrop(int n) {
    return n >= 46 && n <= 49;
}

// Builds the shader once and then calls it for every pixel.
Canvas RenderBackdrop(int n, int width, int height) {
    Shader shade = ShaderFor(n);
    Frame frame{width, height};
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sampled at the pixel's centre. The shader's alpha is dropped and 1 is stored, so a
            // backdrop is opaque throughout.
            Rgba p = shade(x + 0.5, y + 0.5, frame);
            // One offset serves all three channels, so the dither shifts brightness and not hue.
            float d = Dither(x, y);
            c.Set(x, y,
                  {std::clamp(p.r + d, 0.f, 1.f), std::clamp(p.g + d, 0.f, 1.f),
                   std::clamp(p.b + d, 0.f, 1.f), 1});
        }
    }
    return c;
}

} // namespace assetgen
