// Rewards of the daily challenge: the crown, the platinum crown and the three monthly medals.
#include <cmath>

#include "Font.h"
#include "Suits.h"
#include "UiArt.h"

namespace assetgen {

namespace {

// Draws the daily challenge crowns and medals from shared outlines coloured by a Metal. Crown and
// Medal paint from back to front: a blurred shadow under metal faces shaded by Sheen, then dark
// outlines and small ornaments. Only Crown reads the gem colours, so the metals used just for
// medals leave them empty.
struct Metal {
    Rgba light, mid, dark, gemA, gemB;
};

const Metal GOLD{Hex(0xFFF0A8), Hex(0xF2C230), Hex(0xA8740E), Hex(0xD6263A), Hex(0x2B6FD6)};
const Metal PLATINUM{Hex(0xFFFFFF), Hex(0xC9D6E6), Hex(0x6F8199), Hex(0x59C7F0), Hex(0xB57BF0)};
const Metal SILVER{Hex(0xFFFFFF), Hex(0xC8CDD4), Hex(0x7B838F), {}, {}};
const Metal BRONZE{Hex(0xF9D3A8), Hex(0xCF8A4A), Hex(0x7E4A1E), {}, {}};

// Shades from light at y0 through mid at 45% to dark at y1, with a faint diagonal ripple in the
// light part. Passing the larger y first turns the shading over. The two must differ, as their
// distance is the divisor. The lambda copies the metal, so a temporary one may be passed.
Paint Sheen(const Metal& m, double y0, double y1) {
    return [=](double x, double y) {
        double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
        double glint = 0.5 + 0.5 * std::sin((x + y) * 0.12);
        return t < 0.45 ? Mix(m.light, m.mid, t / 0.45 * (0.8 + 0.2 * glint))
                        : Mix(m.mid, m.dark, (t - 0.45) / 0.55);
    };
}

Sprite Crown(const char* name, const Metal& m) {
    Canvas c = NewSprite(56, 46);
    Path crown = CrownPath(28, 40, 46, 30, 5);
    c.PaintMask(Blur(c.FillMask(crown.Transformed(Affine::Translate(0, 1.5))), 2), Hex(0x000000, 0.35f));
    c.Fill(crown, Sheen(m, 10, 40));
    Path band;
    band.AddRoundRect(5, 33, 46, 8, 2);
    c.Fill(band, Sheen(m, 30, 44));
    c.Stroke(crown, 1.1, m.dark);
    c.Stroke(band, 1.0, m.dark);
    // CrownTipX gets the same centre, width and point count as CrownPath above, and y 10 is the
    // crown's bottom, 40, less its height, 30. Change them together or the orbs drift off the
    // tips.
    for (int i = 0; i < 5; ++i) {
        Path orb;
        orb.AddCircle(CrownTipX(28, 46, 5, i), 10, 2.6);
        c.Fill(orb, Sheen(m, 7, 13));
        c.Stroke(orb, 0.7, m.dark);
    }
    for (int i = -1; i <= 1; ++i) {
        Path gem;
        gem.AddEllipse(28 + i * 13, 37, i == 0 ? 3.2 : 2.4, 2.4);
        c.Fill(gem, i == 0 ? m.gemA : m.gemB);
        Path glint;
        glint.AddCircle(28 + i * 13 - 0.8, 36.2, 0.7);
        c.Fill(glint, Hex(0xFFFFFF, 0.9f));
    }
    return {name, std::move(c)};
}

Sprite EmptyCrown() {
    Canvas c = NewSprite(56, 46);
    Path crown = CrownPath(28, 40, 46, 30, 5);
    c.Fill(crown, Hex(0x000000, 0.08f));
    c.Stroke(crown, 1.6, Hex(0x9A9388, 0.8f));
    return {"Crown_None", std::move(c)};
}

// A medal on a ribbon; label is the number of solved days it stands for, or empty for the
// full month, which shows a crown instead.
Sprite Medal(const char* name, const Metal& m, Rgba ribbonA, Rgba ribbonB, const char* label) {
    Canvas c = NewSprite(60, 80);
    // Both strips reach past the centre line, so they cross, with the right one on top. Their
    // lower ends, at y 36 to 40, vanish under the disc, whose top is at 27.
    for (double side : {-1.0, 1.0}) {
        Path strip;
        strip.AddPolygon({{30 + side * 4, 2}, {30 + side * 18, 2}, {30 + side * 8, 40}, {30 - side * 4, 36}});
        c.Fill(strip, side < 0 ? ribbonA : ribbonB);
        c.Stroke(strip, 0.6, Darker(side < 0 ? ribbonA : ribbonB, 0.35));
    }
    Path disc;
    disc.AddCircle(30, 52, 25);
    c.PaintMask(Blur(c.FillMask(disc.Transformed(Affine::Translate(0, 1.5))), 3), Hex(0x000000, 0.35f));
    c.Fill(disc, Sheen(m, 27, 77));
    c.Stroke(disc, 1.2, m.dark);
    Path inner;
    inner.AddCircle(30, 52, 19.5);
    // The reversed range makes the inner disc dark at the top and light at the bottom, so it looks
    // sunk into the rim.
    c.Fill(inner, Sheen(m, 77, 32));
    c.Stroke(inner, 0.8, Darker(m.dark, 0.1));
    // Twenty beads, 18 degrees apart, run along the middle of the rim: 22.3 is about halfway
    // between radii 19.5 and 25.
    for (int i = 0; i < 20; ++i) {
        double a = i * M_PI / 10;
        Path bead;
        bead.AddCircle(30 + 22.3 * std::cos(a), 52 + 22.3 * std::sin(a), 0.9);
        c.Fill(bead, m.light);
    }
    Rgba ink = Darker(m.dark, 0.25);
    if (*label) {
        c.Fill(Fonts::Get().sansBold->Centred(label, 15, 30, 52), ink);
    } else {
        c.Fill(CrownPath(30, 60, 22, 15, 5), ink);
    }
    return {name, std::move(c)};
}

} // namespace

std::vector<Sprite> UiBadgeSprites() {
    std::vector<Sprite> s;
    s.push_back(Crown("Crown", GOLD));
    s.push_back(Crown("Crown_Platinum", PLATINUM));
    s.push_back(EmptyCrown());
    s.push_back(Medal("Medal_Bronze", BRONZE, Hex(0x2E6FD0), Hex(0x1F4F9E), "10"));
    s.push_back(Medal("Medal_Silver", SILVER, Hex(0xD0393E), Hex(0x9E2226), "20"));
    s.push_back(Medal("Medal_Gold", GOLD, Hex(0x7A3FA0), Hex(0x56267A), ""));
    s.push_back(Medal("Medal_Locked", {Hex(0xE2E2E2), Hex(0xBDBDBD), Hex(0x8E8E8E), {}, {}}, Hex(0xB0B0B0),
                      Hex(0x8E8E8E), "?"));
    return s;
}

} // namespace assetgen
