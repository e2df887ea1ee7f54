// The thirty-two card-back patterns, each a colour function of the position in card units.
#include "CardBacks.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "CardStyle.h"
#include "Random.h"
#include "Suits.h"

namespace assetgen {

namespace {

// Card units are the only coordinates a pattern sees: Design picks a colour function by back
// number, and DrawCardBack hands it to Canvas::Fill, which samples it inside the field. CX and CY
// centre most motifs on the card, while patterns that use raw x and y start at the card's corner.
// Hard colour edges inside a pattern get no smoothing from the shape's coverage, so SUPERSAMPLE
// takes 4 x 4 samples per pixel.
constexpr double INSET = 5, CX = CARD_W / 2, CY = CARD_H / 2;
constexpr int SUPERSAMPLE = 4;

using Pattern = std::function<Rgba(double x, double y)>;

double Frac(double v) {
    // Rounding down rather than towards zero keeps the result non-negative left of or above the
    // centre: -0.25 gives 0.75, where fmod would give -0.25 and mirror the motif.
    return v - std::floor(v);
}
// 0 at integers, 1 halfway between.
double Tri(double v) {
    // The fraction's distance from 0.5, doubled: v = 3 gives 1, v = 3.25 gives 0.5 and v = 3.5
    // gives 0. Lattice, Chevrons and Zigzag depend on these peaks at whole numbers.
    return 2 * std::abs(Frac(v) - 0.5);
}
bool Near(double v, double width) {
    // Shifting by half the width centres the hit zone on each integer. With width 0.1, 2.97
    // becomes 0.02 and hits, while 3.08 becomes 0.13 and misses.
    return Frac(v + width / 2) < width;
}
Rgba Pick(bool b, Rgba on, Rgba off) {
    return b ? on : off;
}

// Works on two diagonal axes, u and v, whose integer lines cross to form diamonds. The lambda
// captures its colours by value, as the other patterns do, because it is called long after the
// factory has returned.
Pattern Lattice(Rgba base, Rgba line, Rgba dot) {
    return [=](double x, double y) {
        double u = (x - CX + y - CY) / 10, v = (x - CX - y + CY) / 10;
        double du = Tri(u), dv = Tri(v);
        // Tri exceeds 0.85 only within 0.075 of an integer, so this draws the lines along cell
        // borders. The dot below needs both values under 0.18, which happens only around a cell's
        // middle.
        if (du > 0.85 || dv > 0.85) {
            return line;
        }
        if (du < 0.18 && dv < 0.18) {
            return dot;
        }
        // The smaller of the two values falls to 0 at the cell's middle, so the shade is deepest
        // round the dot and returns to base towards the corners.
        return Mix(base, Darker(base, 0.25), 1 - std::min(du, dv));
    };
}

// Woven check: warp and weft stripes, with a twill hatch deciding which shows on top.
Pattern Tartan(Rgba base, Rgba a, Rgba b, Rgba thin) {
    // One repeat is 24 units: 7.2 of a, a thin line of 0.96, 4.8 of b, and base in between. The
    // same function serves both directions, which makes the check square.
    auto band = [=](double t) {
        double f = Frac(t / 24);
        if (f < 0.3) {
            return a;
        }
        if (f > 0.46 && f < 0.5) {
            return thin;
        }
        if (f > 0.62 && f < 0.82) {
            return b;
        }
        return base;
    };
    return [=](double x, double y) {
        Rgba warp = band(x - CX), weft = band(y - CY);
        bool twill = Frac((x + y) / 2.2) < 0.5;
        // Neither thread hides the other completely; the one on top contributes 65 percent. Where
        // warp and weft share a colour the hatch vanishes and the square looks solid.
        return Mix(warp, weft, twill ? 0.35 : 0.65);
    };
}

Pattern Waves(Rgba a, Rgba b, double period, double amplitude) {
    return [=](double x, double y) {
        // A repeat is 0.6 of the period high, so a period of 16 gives bands every 9.6 units. The
        // first half of each repeat brightens a from top to bottom, the second half is flat b.
        double t = (y + amplitude * std::sin(x / period * 2 * M_PI)) / (period * 0.6);
        double f = Frac(t);
        return f < 0.5 ? Mix(a, Lighter(a, 0.12), f * 2) : b;
    };
}

bool InStar(double x, double y, double r) {
    // Crossing test against the ten corners of a five-point star.
    bool inside = false;
    auto corner = [r](int i) {
        // Even corners lie at the full radius and odd ones at 0.42 of it, 36 degrees apart,
        // starting from the negative y direction.
        double a = -M_PI / 2 + i * M_PI / 5, d = i % 2 == 0 ? r : r * 0.42;
        return Vec2{d * std::cos(a), d * std::sin(a)};
    };
    for (int i = 0, j = 9; i < 10; j = i++) {
        Vec2 p = corner(i), q = corner(j);
        // Requiring the two ends to lie on different sides of y also rules out a zero divisor,
        // since p.y and q.y must then differ. The strict comparison on one side only keeps a
        // shared corner from being counted twice.
        if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) {
            inside = !inside;
        }
    }
    return inside;
}

Pattern Stars(Rgba sky, Rgba star) {
    return [=](double x, double y) {
        double s = 14;
        double row = std::floor((y - CY) / s);
        // Comparing with 0 works for rows above the centre too, where fmod returns -1 for odd
        // rows. Odd rows shift by half a cell, 7 units.
        double off = std::fmod(row, 2) == 0 ? 0 : s / 2;
        double lx = Frac((x - CX + off) / s) * s - s / 2, ly = Frac((y - CY) / s) * s - s / 2;
        Rgba bg = Mix(sky, Darker(sky, 0.35), std::hypot(x - CX, y - CY) / 80);
        // A star radius of 4.2 fits inside the 14-unit cell, whose half width is 7, so looking at
        // the point's own cell is enough.
        return InStar(lx, ly, 4.2) ? star : bg;
    };
}

Pattern Chevrons(Rgba a, Rgba b, double size) {
    return [=](double x, double y) {
        // Tri shifts the stripes by exactly one repeat over half a size, which makes 45-degree
        // slopes: at size 14 the stripes move 7 units over 7 units of x.
        double t = (y + Tri(x / size) * size * 0.5) / (size * 0.5);
        return Pick(Frac(t) < 0.5, a, b);
    };
}

// Tests only the dot in the point's own cell, so radius must not exceed half the spacing or dots
// would be cut off at cell borders. The back that uses it has 2.4 against a limit of 4.5.
Pattern Dots(Rgba base, Rgba dot, double spacing, double radius) {
    return [=](double x, double y) {
        double row = std::floor((y - CY) / spacing);
        // The abs is needed because fmod keeps the sign: row -1 would give -1, fail the test for
        // 1, and leave odd rows above the centre unshifted.
        double off = std::fmod(std::abs(row), 2) == 1 ? spacing / 2 : 0;
        double lx = Frac((x - CX + off) / spacing) * spacing - spacing / 2;
        double ly = Frac((y - CY) / spacing) * spacing - spacing / 2;
        return Pick(std::hypot(lx, ly) < radius, dot, base);
    };
}

Pattern Rings(Rgba inner, Rgba outer, Rgba line, double spacing) {
    return [=](double x, double y) {
        // Shrinking the vertical distance stretches the rings to about 1.18 times as tall as wide.
        // Distance 0 also counts as a line, which leaves a small spot in the middle.
        double d = std::hypot(x - CX, (y - CY) * 0.85);
        Rgba bg = Mix(inner, outer, std::min(1.0, d / 70));
        return Pick(Near(d / spacing, 0.18), line, bg);
    };
}

Pattern Harlequin(Rgba a, Rgba b, double size) {
    return [=](double x, double y) {
        // Diamonds come out size wide and 1.6 times size tall, so size 10 gives 10 by 16, with one
        // meeting point at the card's centre.
        double u = (x - CX) / size + (y - CY) / (size * 1.6), v = (x - CX) / size - (y - CY) / (size * 1.6);
        // Testing against 0 rather than 1 matters, as the remainder of a negative odd sum is -1.
        bool odd = (int(std::floor(u)) + int(std::floor(v))) % 2 != 0;
        return Pick(odd, a, b);
    };
}

// Measures in units of the hexagon's corner radius: rows are 1.5 apart and columns 1.732, the
// square root of 3, with odd rows shifted half a column. Tracking the two nearest centres is what
// locates the walls.
Pattern Honeycomb(Rgba cell, Rgba edge, double size) {
    return [=](double x, double y) {
        // Distance to the nearest hexagon centre on a pointy-top grid.
        double qx = (x - CX) / size, qy = (y - CY) / size;
        double best = 1e9, second = 1e9;
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                double row = std::floor(qy / 1.5) + j;
                double cx = std::floor(qx / 1.732 - (std::fmod(std::abs(row), 2) == 1 ? 0.5 : 0)) + i;
                double px = (cx + (std::fmod(std::abs(row), 2) == 1 ? 0.5 : 0)) * 1.732, py = row * 1.5;
                double d = std::hypot(qx - px, qy - py);
                if (d < best) {
                    // The old nearest centre has to become the runner-up before it is overwritten,
                    // or the wall test would compare against a centre further away.
                    second = best;
                    best = d;
                } else if (d < second) {
                    second = d;
                }
            }
        }
        // Both distances are equal on a wall, so a small difference marks it; at size 5.5 the wall
        // is about 0.88 units wide. Inside a cell, best runs from 0 at the centre to 1 at a
        // corner, so 1 - best is a valid blend that is lightest in the middle.
        return Pick(second - best < 0.16, edge, Mix(cell, Lighter(cell, 0.18), 1 - best));
    };
}

// Width covers one pair of a and b, measured along angle, so angle 0 gives vertical stripes. A
// thin colour with zero alpha switches the extra line off, which is why back 25 passes an empty
// Rgba.
Pattern Stripes(Rgba a, Rgba b, Rgba thin, double width, double angle) {
    return [=](double x, double y) {
        double t = ((x - CX) * std::cos(angle) + (y - CY) * std::sin(angle)) / width;
        double f = Frac(t);
        // The line sits on the change from a to b at 0.5, not on the change back at 0. It takes 12
        // percent of the width: 0.6 units at width 5.
        if (thin.a > 0 && std::abs(f - 0.5) < 0.06) {
            return thin;
        }
        return Pick(f < 0.5, a, b);
    };
}

Pattern Scales(Rgba a, Rgba b, Rgba line, double size) {
    return [=](double x, double y) {
        double row = std::floor(y / (size * 0.5));
        double off = std::fmod(row, 2) == 0 ? 0 : size / 2;
        double lx = Frac((x + off) / size) * size - size / 2, ly = Frac(y / (size * 0.5)) * size * 0.5;
        // Distance is taken from the middle of the cell's lower edge, so each cell holds one half
        // circle of radius size / 2, and the half-cell shift staggers the rows.
        double d = std::hypot(lx, ly - size * 0.5);
        if (std::abs(d - size * 0.5) < 0.45) {
            return line;
        }
        // Cell corners lie outside the arc, up to 1.41 times the radius away, so the ratio must be
        // clamped.
        return Mix(a, b, std::clamp(d / (size * 0.5), 0.0, 1.0));
    };
}

Pattern Herringbone(Rgba a, Rgba b, Rgba gap, double size) {
    return [=](double x, double y) {
        double col = std::floor(x / size);
        bool flip = std::fmod(std::abs(col), 2) == 1;
        // Alternate columns slope in opposite directions. Crossing a column shifts y by size,
        // which is two steps of t, so the plank colours still match where two columns meet.
        double t = (y + (flip ? -1 : 1) * Frac(x / size) * size) / (size * 0.5);
        if (Near(x / size, 0.06) || Near(t, 0.1)) {
            return gap;
        }
        return Pick(int(std::floor(t)) % 2 == 0, a, b);
    };
}

Pattern Triangles(Rgba a, Rgba b, Rgba c, double size) {
    return [=](double x, double y) {
        double h = size * 0.866;
        double row = std::floor(y / h), fy = Frac(y / h);
        double u = x / size + (std::fmod(std::abs(row), 2) == 1 ? 0.5 : 0);
        double fu = Frac(u);
        // At fy = 0 this triangle spans the whole cell, and it narrows to the single point 0.5 at
        // fy = 1. With fy = 0.5 it covers 0.25 to 0.75, so fu = 0.2 belongs to the neighbouring
        // triangle.
        bool up = fu > fy / 2 && fu < 1 - fy / 2;
        int k = (int(std::floor(u)) * 2 + (up ? 0 : 1) + int(row) * 3) % 3;
        return k == 0 ? a : k == 1 ? b : c;
    };
}

Pattern Argyle(Rgba a, Rgba b, Rgba line, double w, double h) {
    return [=](double x, double y) {
        double u = (x - CX) / w + (y - CY) / h, v = (x - CX) / w - (y - CY) / h;
        // Adding 0.5 moves the lines from the diamonds' borders to their middles, where they
        // cross. The check on y inside breaks them into dashes, 1.32 units drawn and 0.88 left
        // open.
        if (Near(u + 0.5, 0.04) || Near(v + 0.5, 0.04)) {
            if (Frac((y - CY) / 2.2) < 0.6) {
                return line;
            }
        }
        bool odd = (int(std::floor(u)) + int(std::floor(v))) % 2 != 0;
        return Pick(odd, a, b);
    };
}

Pattern Sunburst(Rgba a, Rgba b, int rays) {
    return [=](double x, double y) {
        double ang = std::atan2(y - CY, x - CX);
        double d = std::hypot(x - CX, y - CY);
        // Rays counts pairs of a and b, so 24 gives wedges of 7.5 degrees. It has to be whole, or
        // the pattern would break where atan2 jumps from pi to -pi.
        Rgba ray = Pick(Frac(ang / (2 * M_PI) * rays) < 0.5, a, b);
        return Mix(Lighter(ray, 0.25), ray, std::min(1.0, d / 40));
    };
}

Pattern Zigzag(std::array<Rgba, 4> colours, double size) {
    return [=](double x, double y) {
        double t = (y + Tri(x / size) * size * 0.6) / (size * 0.5);
        // Each colour takes half of size in height, so size 12 repeats every 24 units. The final
        // remainder guards the array: Frac can round up to 1.0 for a tiny negative value, which
        // would give index 4.
        return colours[size_t(std::floor(Frac(t / 4) * 4)) % 4];
    };
}

// Overlapping discs of radius r sit on a grid of step r, and the colour follows whether an even or
// odd number cover the point. A grid point lies in its own disc only and gets b; the middle of a
// grid square lies in four and gets a.
Pattern Circles(Rgba a, Rgba b, double r) {
    return [=](double x, double y) {
        int inside = 0;
        double gx = std::floor((x - CX) / r), gy = std::floor((y - CY) / r);
        for (int j = -1; j <= 2; ++j) {
            for (int i = -1; i <= 2; ++i) {
                if (std::hypot(x - CX - (gx + i) * r, y - CY - (gy + j) * r) < r) {
                    ++inside;
                }
            }
        }
        return Pick(inside % 2 == 0, a, b);
    };
}

Pattern Bricks(Rgba brick, Rgba mortar, double w, double h) {
    return [=](double x, double y) {
        double row = std::floor(y / h);
        double off = std::fmod(std::abs(row), 2) == 1 ? w / 2 : 0;
        if (Near(y / h, 0.12) || Near((x + off) / w, 0.06)) {
            return mortar;
        }
        // Hashing the brick's column and row, not the point, gives one shade to the whole brick.
        // The column must include the same offset as the mortar test, or the shade would change in
        // mid-brick.
        double shade = Hash2(std::int64_t(std::floor((x + off) / w)), std::int64_t(row), 11);
        return Mix(brick, Darker(brick, 0.2), shade);
    };
}

Pattern Basket(Rgba a, Rgba b, Rgba gap, double size) {
    return [=](double x, double y) {
        // Squares alternate between strips split along x and along y, three to a square. The gap
        // takes 8 percent at either side of a strip, about 0.53 units between strips at size 10.
        bool swap = (int(std::floor(x / size)) + int(std::floor(y / size))) % 2 != 0;
        double t = swap ? Frac(x / size) : Frac(y / size);
        if (std::abs(Frac(t * 3) - 0.5) > 0.42) {
            return gap;
        }
        return Pick(swap, a, b);
    };
}

Pattern Starfield(Rgba top, Rgba bottom, Rgba star) {
    return [=](double x, double y) {
        Rgba sky = Mix(top, bottom, y / CARD_H);
        double s = 7;
        std::int64_t gx = std::int64_t(std::floor(x / s)), gy = std::int64_t(std::floor(y / s));
        // Each 7-unit cell holds one star. With hashes in 0..1 it stays at least 1.4 units from
        // the cell's border while its radius is at most 1, so neighbouring cells need no check.
        // The different last arguments keep x, y and size from following one another.
        double px = (gx + 0.2 + 0.6 * Hash2(gx, gy, 5)) * s, py = (gy + 0.2 + 0.6 * Hash2(gx, gy, 6)) * s;
        double size = 0.25 + 0.75 * Hash2(gx, gy, 7);
        return Pick(std::hypot(x - px, y - py) < size, star, sky);
    };
}

Pattern Rosettes(Rgba base, Rgba petal, Rgba heart, double size) {
    return [=](double x, double y) {
        double lx = Frac((x - CX) / size + 0.5) * size - size / 2,
               ly = Frac((y - CY) / size + 0.5) * size - size / 2;
        double r = std::hypot(lx, ly), a = std::atan2(ly, lx);
        // Six petals: the edge swings between 0.16 and 0.40 of size, or 2.56 to 6.4 units at size
        // 16. The heart's radius is below that minimum, so testing it first never cuts a petal
        // off.
        double edge = size * (0.28 + 0.12 * std::cos(6 * a));
        if (r < size * 0.1) {
            return heart;
        }
        if (r < edge) {
            return Mix(petal, Lighter(petal, 0.3), r / edge);
        }
        double corner = std::hypot(std::abs(lx) - size / 2, std::abs(ly) - size / 2);
        return Pick(corner < size * 0.09, heart, base);
    };
}

Pattern InterlockedRings(Rgba base, Rgba a, Rgba b, double size) {
    return [=](double x, double y) {
        for (int k = 0; k < 2; ++k) {
            double ox = k * size / 2, oy = k * size / 2;
            double lx = Frac((x - CX - ox) / size + 0.5) * size - size / 2;
            double ly = Frac((y - CY - oy) / size + 0.5) * size - size / 2;
            if (std::abs(std::hypot(lx, ly) - size * 0.36) < size * 0.07) {
                // Returning at the first hit puts rings of colour a over those of colour b
                // wherever they cross. The second set is shifted by half a cell both ways.
                return k == 0 ? a : b;
            }
        }
        return base;
    };
}

// Splits the plane into irregular tiles, each point going to the nearest of the hashed seeds in
// the 3 x 3 cells around it. Hashes use absolute cell numbers, so neighbouring pixels agree on
// where a seed lies.
Pattern Mosaic(std::array<Rgba, 4> colours, Rgba grout, double size) {
    return [=](double x, double y) {
        double best = 1e9, second = 1e9;
        std::int64_t bx = 0, by = 0;
        std::int64_t gx = std::int64_t(std::floor(x / size)), gy = std::int64_t(std::floor(y / size));
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                double px = (gx + i + Hash2(gx + i, gy + j, 21)) * size;
                double py = (gy + j + Hash2(gx + i, gy + j, 22)) * size;
                double d = std::hypot(x - px, y - py);
                if (d < best) {
                    second = best;
                    best = d;
                    bx = gx + i;
                    by = gy + j;
                } else if (d < second) {
                    second = d;
                }
            }
        }
        // Points almost equally far from two seeds form the joint. The limit is in card units and
        // does not grow with size.
        if (second - best < 0.7) {
            return grout;
        }
        return colours[size_t(Hash2(bx, by, 23) * 4) % 4];
    };
}

Pattern Fans(Rgba a, Rgba b, Rgba line, double size) {
    return [=](double x, double y) {
        double row = std::floor(y / (size * 0.5));
        double off = std::fmod(std::abs(row), 2) == 1 ? size / 2 : 0;
        double lx = Frac((x + off) / size) * size - size / 2, ly = Frac(y / (size * 0.5)) * size * 0.5;
        double d = std::hypot(lx, ly - size * 0.5);
        // Arcs repeat every eighth of size, so size 16 draws them 2 units apart and 0.44 wide,
        // over the same staggered half circles that Scales uses.
        if (Near(d / (size * 0.125), 0.22)) {
            return line;
        }
        return Mix(a, b, std::clamp(d / (size * 0.5), 0.0, 1.0));
    };
}

Pattern Damask(Rgba base, Rgba gold, double size) {
    return [=](double x, double y) {
        double lx = Frac((x - CX) / size + 0.5) * size - size / 2,
               ly = Frac((y - CY) / size + 0.5) * size - size / 2;
        double r = std::hypot(lx, ly), a = std::atan2(ly, lx);
        // The absolute cosine peaks along both axes, giving four lobes that reach 0.34 of size and
        // dip to 0.2 between them. Only their outline is drawn, along with a centre spot and a
        // diamond touching the middle of each cell side.
        double petal = size * (0.2 + 0.14 * std::abs(std::cos(2 * a)));
        bool ring = std::abs(r - petal) < 0.5 || r < size * 0.06;
        bool diamond = std::abs(std::abs(lx) + std::abs(ly) - size * 0.5) < 0.4;
        return Pick(ring || diamond, gold, base);
    };
}

// Engraved rosette lines, like the border of a banknote.
Pattern Guilloche(Rgba centre, Rgba edge, Rgba line) {
    return [=](double x, double y) {
        double dx = x - CX, dy = y - CY;
        double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        Rgba bg = Mix(centre, edge, std::min(1.0, r / 75));
        // The half-turn phase mirrors the second wave, so the two lines swing 3.5 units opposite
        // ways and cross where the sine is 0. Eight whole waves per turn let both close up at the
        // atan2 seam.
        bool on = Near((r + 3.5 * std::sin(8 * a)) / 4.6, 0.16) ||
                  Near((r + 3.5 * std::sin(8 * a + M_PI)) / 4.6, 0.16);
        return on ? Mix(bg, line, 0.75) : bg;
    };
}

Pattern Gradient(Rgba centre, Rgba edge) {
    return [=](double x, double y) {
        return Mix(centre, edge, std::min(1.0, std::hypot((x - CX) / 50, (y - CY) / 70)));
    };
}

struct BackDesign {
    Pattern pattern;
    Rgba frame; // the line round the pattern
    int emblem; // -1 none, else a suit drawn in a medallion
};

// Builds only the requested design. Back 32 is the default branch, so a number outside 1 to 31
// also yields the damask.
BackDesign Design(int n) {
    const Rgba red = Hex(0xA8182B), blue = Hex(0x1E3F8A), green = Hex(0x1F6B3A), navy = Hex(0x14254F);
    const Rgba cream = Hex(0xF6EBD2), gold = Hex(0xD6AE4E), black = Hex(0x18181C), white = Hex(0xFFFFFF);
    switch (n) {
    case 1:
        return {Lattice(red, Lighter(red, 0.45), cream), red, -1};
    case 2:
        return {Lattice(blue, Lighter(blue, 0.45), cream), blue, -1};
    case 3:
        return {Tartan(green, Hex(0x0F3D22), navy, Hex(0xE9C75A)), green, -1};
    case 4:
        return {Waves(Hex(0x1C3A7A), Hex(0x3464B4), 16, 3), navy, -1};
    case 5:
        return {Stars(Hex(0x1A2F6E), gold), navy, -1};
    case 6:
        return {Chevrons(Hex(0xE07A2E), Hex(0xF6C66B), 14), Hex(0xB85A1E), -1};
    case 7:
        return {Dots(Hex(0xC2283E), cream, 9, 2.4), red, -1};
    case 8:
        return {Rings(Hex(0x7A3FA0), Hex(0x3A1650), Hex(0xC9A0E0), 6), Hex(0x3A1650), SPADES};
    case 9:
        return {Harlequin(Hex(0x2E8B57), Hex(0x1C5E3A), 10), green, -1};
    case 10:
        return {Rings(Hex(0x1E8C8C), Hex(0x0E4D57), Hex(0x7FD3CF), 5), Hex(0x0E4D57), -1};
    case 11:
        return {Honeycomb(Hex(0xD9A21B), Hex(0x7A4E08), 5.5), Hex(0x7A4E08), -1};
    case 12:
        return {Stripes(Hex(0x2A2A30), Hex(0x3A3A42), gold, 5, 0), black, -1};
    case 13:
        return {Tartan(Hex(0xB01E2E), Hex(0x5E0D17), Hex(0x1B1B1B), Hex(0xF1D36B)), red, -1};
    case 14:
        return {Scales(Hex(0x2E9C8A), Hex(0x165B57), Hex(0xBFE8DF), 12), Hex(0x165B57), -1};
    case 15:
        return {Herringbone(Hex(0x8B5A2B), Hex(0x6E4421), Hex(0x3B230F), 10), Hex(0x3B230F), -1};
    case 16:
        return {Triangles(Hex(0x3B6FB6), Hex(0x33609F), Hex(0x4A80C8), 12), blue, -1};
    case 17:
        return {Argyle(Hex(0x8C1C2E), Hex(0x2B3A67), cream, 14, 22), Hex(0x2B3A67), -1};
    case 18:
        return {Sunburst(Hex(0xE5A823), Hex(0xD0771A), 24), Hex(0xA0520F), CLUBS};
    case 19:
        return {Zigzag({Hex(0x234E70), Hex(0xF2A541), Hex(0xE4572E), Hex(0xF3F0E2)}, 12), Hex(0x234E70), -1};
    case 20:
        return {Circles(Hex(0x4A2F7A), Hex(0x8E6BC4), 12), Hex(0x2E1B52), -1};
    case 21:
        return {Guilloche(Hex(0x2A7A5E), Hex(0x12402F), Hex(0xCFE9D8)), Hex(0x12402F), CLUBS};
    case 22:
        return {Gradient(Hex(0x2BA39A), Hex(0x0D4A52)), Hex(0x0D4A52), HEARTS};
    case 23:
        return {Bricks(Hex(0xA4472F), Hex(0xE8D8C0), 12, 5), Hex(0x6E2B1B), -1};
    case 24:
        return {Basket(Hex(0xC9A266), Hex(0xA98248), Hex(0x5C4220), 10), Hex(0x5C4220), -1};
    case 25:
        return {Stripes(Hex(0xD6283B), white, {}, 6, M_PI / 4), red, -1};
    case 26:
        return {Starfield(Hex(0x0B1436), Hex(0x2B3F7E), Hex(0xFFF5D6)), Hex(0x0B1436), DIAMONDS};
    case 27:
        return {Rosettes(Hex(0x1D3F7A), Hex(0xE8C35A), Hex(0xB0223A), 16), navy, -1};
    case 28:
        return {InterlockedRings(Hex(0x173F2E), gold, Hex(0xF0E6CC), 16), Hex(0x0E2A1E), -1};
    case 29:
        return {Mosaic({Hex(0x2F6690), Hex(0x3A7CA5), Hex(0x81C3D7), Hex(0x16425B)}, cream, 8), Hex(0x16425B),
                -1};
    case 30:
        return {Fans(Hex(0x0F3B3A), Hex(0x1F6E63), gold, 16), Hex(0x0F3B3A), -1};
    case 31:
        return {Tartan(Hex(0x2B4C8C), Hex(0x162A55), Hex(0x6FA0DA), white), blue, -1};
    default:
        return {Damask(black, gold, 18), black, SPADES};
    }
}

// Expects a valid suit in d.emblem and the card transform already set. The filled disc goes first
// to hide the pattern, and the suit comes last, on top of both rings.
void DrawEmblem(Canvas& c, const BackDesign& d) {
    Rgba gold = Hex(0xE3C06A);
    Path disc;
    disc.AddCircle(CX, CY, 17);
    c.Fill(disc, Hex(0xF8F1DF));
    c.Stroke(disc, 1.4, gold);
    Path inner;
    inner.AddCircle(CX, CY, 14.5);
    c.Stroke(inner, 0.6, d.frame);
    c.Fill(SuitPath(d.emblem, CX, CY, 17), IsRed(d.emblem) ? Hex(0xB3162B) : Hex(0x1B1B1F));
}

} // namespace

std::string CardBackName(int n) {
    char name[32];
    // Two digits with a leading zero, so 7 becomes Card-Back-BG-07. The buffer has room for the
    // prefix and the longest int.
    std::snprintf(name, sizeof name, "Card-Back-BG-%02d", n);
    return name;
}

void DrawCardBack(Canvas& c, const Affine& place, int n) {
    BackDesign d = Design(n);
    c.SetTransform(place);
    Path outline;
    // Half a unit of inset keeps the 0.9-wide outline, which reaches 0.45 to either side, within
    // the card's edge.
    outline.AddRoundRect(0.5, 0.5, CARD_W - 1, CARD_H - 1, CARD_RADIUS);
    c.Fill(outline, Hex(0xFBF8F0));
    c.Stroke(outline, 0.9, Hex(0x9A9A9A));
    Path field;
    field.AddRoundRect(INSET, INSET, CARD_W - 2 * INSET, CARD_H - 2 * INSET, CARD_RADIUS - 3.5);
    c.Fill(field, d.pattern, FillRule::NonZero, SUPERSAMPLE);
    // Stroked after the fill so the frame covers the pattern's cut edge.
    c.Stroke(field, 1.1, d.frame);
    if (n <= 2 || n == 27 || n == 32) {
        // The classic backs get a second, fine frame inside the pattern.
        Path inner;
        inner.AddRoundRect(INSET + 3, INSET + 3, CARD_W - 2 * INSET - 6, CARD_H - 2 * INSET - 6,
                           CARD_RADIUS - 5);
        // The narrower pale stroke over the wide one leaves a double line, 0.7 units of frame
        // colour on either side of 0.8 pale.
        c.Stroke(inner, 2.2, d.frame);
        c.Stroke(inner, 0.8, Hex(0xFBF8F0));
    }
    if (d.emblem >= 0) {
        DrawEmblem(c, d);
    }
    // Restores the default transform so that later drawing on this canvas does not inherit the
    // card's placement.
    c.SetTransform({});
}

std::vector<Sprite> CardBackSprites() {
    std::vector<Sprite> out;
    for (int n = 1; n <= CARD_BACKS; ++n) {
        Canvas c(int(CARD_W * ATLAS_SCALE), int(CARD_H * ATLAS_SCALE));
        DrawCardBack(c, Affine::Scale(ATLAS_SCALE), n);
        // Moving the canvas hands over its pixel buffer instead of copying it; c is created anew
        // on each pass.
        out.push_back({CardBackName(n), std::move(c)});
    }
    return out;
}

} // namespace assetgen
