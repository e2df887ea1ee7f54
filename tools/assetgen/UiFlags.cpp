// A small flag for each language of the language picker: simple stripes, crosses and discs.
#include <cmath>
#include <map>
#include <string>

#include "UiArt.h"

namespace assetgen {

namespace {

// Paints small flags from stripes, rectangles, discs and stars on a canvas of 48 by 32 design
// units. Designs maps a language name to its drawing function; Flag runs that function on a
// square-cornered canvas, then copies the result into a rounded outline. FlagLanguages and
// UiFlagSprites walk the same map, so names and sprites agree and come in the same sorted order.
// Later shapes cover earlier ones, so the order of calls within a design matters.
constexpr double W = 48, H = 32;

using Drawer = void (*)(Canvas&);

void Stripes(Canvas& c, std::initializer_list<std::pair<std::uint32_t, double>> bands, bool vertical) {
    double total = 0;
    for (auto& b : bands) {
        total += b.second;
    }
    double at = 0;
    for (auto& [colour, weight] : bands) {
        Path p;
        double len = (vertical ? W : H) * weight / total;
        // Overlap by a hair so neighbouring bands leave no seam.
        if (vertical) {
            p.AddRect(at, 0, len + 0.05, H);
        } else {
            p.AddRect(0, at, W, len + 0.05);
        }
        c.Fill(p, Hex(colour));
        at += len;
    }
}

void Rect(Canvas& c, double x, double y, double w, double h, std::uint32_t colour) {
    Path p;
    p.AddRect(x, y, w, h);
    c.Fill(p, Hex(colour));
}

// The star is built round the origin so that the rotation, in radians, turns it about its own
// centre before the move.
void Star(Canvas& c, double x, double y, double r, std::uint32_t colour, double rotation = 0) {
    Path p;
    p.AddStar(0, 0, r, r * 0.4, 5);
    c.Fill(p.Transformed(Affine::Rotate(rotation).Then(Affine::Translate(x, y))), Hex(colour));
}

void Disc(Canvas& c, double x, double y, double r, std::uint32_t colour) {
    Path p;
    p.AddCircle(x, y, r);
    c.Fill(p, Hex(colour));
}

// An inner colour of 0 means no inner cross, so pure black can't be used for it. The upright is
// centred at x 17, left of the middle, and the inner cross leaves 2 units of the outer one on
// either side.
void Nordic(Canvas& c, std::uint32_t field, std::uint32_t cross, std::uint32_t inner) {
    Rect(c, 0, 0, W, H, field);
    Rect(c, 13, 0, 8, H, cross);
    Rect(c, 0, 12, W, 8, cross);
    if (inner) {
        Rect(c, 15, 0, 4, H, inner);
        Rect(c, 0, 14, W, 4, inner);
    }
}

// Paints the bite in the field colour instead of cutting a hole, so field must match the
// background. The bite reaches 0.1 r past the disc on the right, which opens the horns that way,
// and leaves the left side 0.5 r thick. Draw a star near the opening afterwards, or the bite may
// cover it.
void Crescent(Canvas& c, double x, double y, double r, std::uint32_t colour, std::uint32_t field) {
    Disc(c, x, y, r, colour);
    Disc(c, x + r * 0.3, y, r * 0.8, field);
}

// Layers go from back to front: white diagonals, thinner red ones, then the upright cross in white
// and red. The red bars are 4 units narrower than the white, leaving a 2-unit white edge on either
// side.
void English(Canvas& c) {
    Rect(c, 0, 0, W, H, 0x1F3A8A);
    c.Stroke(PolylinePath({{0, 0}, {W, H}}, false), 6, Hex(0xFFFFFF));
    c.Stroke(PolylinePath({{W, 0}, {0, H}}, false), 6, Hex(0xFFFFFF));
    c.Stroke(PolylinePath({{0, 0}, {W, H}}, false), 2, Hex(0xC8102E));
    c.Stroke(PolylinePath({{W, 0}, {0, H}}, false), 2, Hex(0xC8102E));
    Rect(c, 19, 0, 10, H, 0xFFFFFF);
    Rect(c, 0, 11, W, 10, 0xFFFFFF);
    Rect(c, 21, 0, 6, H, 0xC8102E);
    Rect(c, 0, 13, W, 6, 0xC8102E);
}

void ChineseSimplified(Canvas& c) {
    Rect(c, 0, 0, W, H, 0xDE2910);
    Star(c, 9, 9, 5.5, 0xFFDE00);
    Star(c, 17, 3.5, 1.8, 0xFFDE00, 0.6);
    Star(c, 20, 7, 1.8, 0xFFDE00, 0.9);
    Star(c, 20, 11.5, 1.8, 0xFFDE00, 0.2);
    Star(c, 17, 15, 1.8, 0xFFDE00, 0.6);
}

void ChineseTraditional(Canvas& c) {
    Rect(c, 0, 0, W, H, 0xE0262B);
    Rect(c, 0, 0, 24, 16, 0x1A3C96);
    Path sun;
    sun.AddStar(12, 8, 6.5, 4.2, 12);
    c.Fill(sun, Hex(0xFFFFFF));
    Disc(c, 12, 8, 3.6, 0x1A3C96);
    Disc(c, 12, 8, 3.0, 0xFFFFFF);
}

void Korean(Canvas& c) {
    Rect(c, 0, 0, W, H, 0xFFFFFF);
    Disc(c, 24, 16, 8, 0x0047A0);
    // The blue disc is complete, and this red shape covers its upper part. The lower edge is an S
    // of two half circles of radius 4, dipping below the middle on the right and rising above it
    // on the left.
    Path top;
    top.MoveTo(16, 16).CubicTo(16, 11.6, 19.6, 8, 24, 8).CubicTo(28.4, 8, 32, 11.6, 32, 16);
    top.CubicTo(32, 18.2, 30.2, 20, 28, 20).CubicTo(25.8, 20, 24, 18.2, 24, 16);
    top.CubicTo(24, 13.8, 22.2, 12, 20, 12).CubicTo(17.8, 12, 16, 13.8, 16, 16).Close();
    c.Fill(top, Hex(0xCD2E3A));
    for (auto [x, y, a] :
         {std::tuple{8.0, 7.0, -0.6}, {40.0, 25.0, -0.6}, {40.0, 7.0, 0.6}, {8.0, 25.0, 0.6}}) {
        for (int k = -1; k <= 1; ++k) {
            Path bar;
            bar.AddRect(-4, k * 2.2 - 0.7, 8, 1.4);
            c.Fill(bar.Transformed(Affine::Rotate(a).Then(Affine::Translate(x, y))), Hex(0x111111));
        }
    }
}

void Filipino(Canvas& c) {
    Stripes(c, {{0x0038A8, 1}, {0xCE1126, 1}}, false);
    Path tri;
    tri.AddPolygon({{0, 0}, {24, 16}, {0, 32}});
    c.Fill(tri, Hex(0xFFFFFF));
    Disc(c, 8, 16, 3.2, 0xFCD116);
    for (auto [x, y] : {std::pair{3.0, 4.5}, {3.0, 27.5}, {18.5, 16.0}}) {
        Star(c, x, y, 1.6, 0xFCD116);
    }
}

void Malay(Canvas& c) {
    for (int i = 0; i < 14; ++i) {
        Rect(c, 0, i * H / 14, W, H / 14 + 0.05, i % 2 == 0 ? 0xCC0001 : 0xFFFFFF);
    }
    // The canton covers the top eight stripes, as 8 * 32 / 14 is about 18.29. It must follow them
    // or they would paint over it.
    Rect(c, 0, 0, 24, 18.3, 0x010066);
    Crescent(c, 9, 9, 6, 0xFFCC00, 0x010066);
    Star(c, 17.5, 9, 4, 0xFFCC00);
}

void Turkish(Canvas& c) {
    Rect(c, 0, 0, W, H, 0xE30A17);
    Crescent(c, 17, 16, 8, 0xFFFFFF, 0xE30A17);
    Star(c, 27, 16, 3.6, 0xFFFFFF, -0.3);
}

void Czech(Canvas& c) {
    Stripes(c, {{0xFFFFFF, 1}, {0xD7141A, 1}}, false);
    Path tri;
    tri.AddPolygon({{0, 0}, {24, 16}, {0, 32}});
    c.Fill(tri, Hex(0x11457E));
}

void Greek(Canvas& c) {
    for (int i = 0; i < 9; ++i) {
        Rect(c, 0, i * H / 9, W, H / 9 + 0.05, i % 2 == 0 ? 0x0D5EAF : 0xFFFFFF);
    }
    // Five of the nine stripes come to about 17.78 units, so the canton ends on a stripe edge.
    Rect(c, 0, 0, 17.8, 17.8, 0x0D5EAF);
    Rect(c, 7.1, 0, 3.6, 17.8, 0xFFFFFF);
    Rect(c, 0, 7.1, 17.8, 3.6, 0xFFFFFF);
}

void Hindi(Canvas& c) {
    Stripes(c, {{0xFF9933, 1}, {0xFFFFFF, 1}, {0x138808, 1}}, false);
    Path wheel;
    // The second circle hollows out the first, leaving a rim 0.8 wide. The spokes are 4 long, so
    // they end inside that rim.
    wheel.AddCircle(24, 16, 4.4).AddCircle(24, 16, 3.6, true);
    c.Fill(wheel, Hex(0x000080));
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        c.Stroke(PolylinePath({{24, 16}, {24 + 4 * std::cos(a), 16 + 4 * std::sin(a)}}, false), 0.5,
                 Hex(0x000080));
    }
}

void Portuguese(Canvas& c) {
    Stripes(c, {{0x006600, 2}, {0xFF0000, 3}}, true);
    // The first band ends at 48 * 2 / 5 = 19.2, so the emblem is centred on the join.
    Disc(c, 19.2, 16, 6.5, 0xFFCC00);
    Disc(c, 19.2, 16, 4.6, 0xFF0000);
    Path shield;
    shield.AddRoundRect(16.8, 12.4, 4.8, 6.4, 1.5);
    c.Fill(shield, Hex(0xFFFFFF));
}

void Vietnamese(Canvas& c) {
    Rect(c, 0, 0, W, H, 0xDA251D);
    Star(c, 24, 16.5, 9.5, 0xFFFF00);
}

void Thai(Canvas& c) {
    Stripes(c, {{0xA51931, 1}, {0xF4F5F8, 1}, {0x2D2A4A, 2}, {0xF4F5F8, 1}, {0xA51931, 1}}, false);
}

// Built once on the first call and kept until the program ends, which lets FlagLanguages hand out
// pointers into its keys. A new entry adds both a sprite and a language name.
const std::map<std::string, std::function<void(Canvas&)>>& Designs() {
    static const std::map<std::string, std::function<void(Canvas&)>> designs = {
        {"English", English},
        {"ChineseSimplified", ChineseSimplified},
        {"ChineseTraditional", ChineseTraditional},
        {"Japanese",
         [](Canvas& c) {
             Rect(c, 0, 0, W, H, 0xFFFFFF);
             Disc(c, 24, 16, 9.6, 0xBC002D);
         }},
        {"Korean", Korean},
        {"French",
         [](Canvas& c) {
             Stripes(c, {{0x0055A4, 1}, {0xFFFFFF, 1}, {0xEF4135, 1}}, true);
         }},
        {"German",
         [](Canvas& c) {
             Stripes(c, {{0x000000, 1}, {0xDD0000, 1}, {0xFFCE00, 1}}, false);
         }},
        {"Spanish",
         [](Canvas& c) {
             Stripes(c, {{0xAA151B, 1}, {0xF1BF00, 2}, {0xAA151B, 1}}, false);
         }},
        {"Italian",
         [](Canvas& c) {
             Stripes(c, {{0x009246, 1}, {0xFFFFFF, 1}, {0xCE2B37, 1}}, true);
         }},
        {"Portuguese", Portuguese},
        {"Russian",
         [](Canvas& c) {
             Stripes(c, {{0xFFFFFF, 1}, {0x0039A6, 1}, {0xD52B1E, 1}}, false);
         }},
        {"Ukrainian",
         [](Canvas& c) {
             Stripes(c, {{0x0057B7, 1}, {0xFFD700, 1}}, false);
         }},
        {"Polish",
         [](Canvas& c) {
             Stripes(c, {{0xFFFFFF, 1}, {0xDC143C, 1}}, false);
         }},
        {"Dutch",
         [](Canvas& c) {
             Stripes(c, {{0xAE1C28, 1}, {0xFFFFFF, 1}, {0x21468B, 1}}, false);
         }},
        {"Hungarian",
         [](Canvas& c) {
             Stripes(c, {{0xCE2939, 1}, {0xFFFFFF, 1}, {0x477050, 1}}, false);
         }},
        {"Romanian",
         [](Canvas& c) {
             Stripes(c, {{0x002B7F, 1}, {0xFCD116, 1}, {0xCE1126, 1}}, true);
         }},
        {"Czech", Czech},
        {"Greek", Greek},
        {"Turkish", Turkish},
        {"Indonesian",
         [](Canvas& c) {
             Stripes(c, {{0xFF0000, 1}, {0xFFFFFF, 1}}, false);
         }},
        {"Malay", Malay},
        {"Filipino", Filipino},
        {"Thai", Thai},
        {"Vietnamese", Vietnamese},
        {"Hindi", Hindi},
        {"Finnish", [](Canvas& c) { Nordic(c, 0xFFFFFF, 0x002F6C, 0); }},
        {"Swedish", [](Canvas& c) { Nordic(c, 0x006AA7, 0xFECC02, 0); }},
        {"Danish", [](Canvas& c) { Nordic(c, 0xC8102E, 0xFFFFFF, 0); }},
        {"Norwegian", [](Canvas& c) { Nordic(c, 0xBA0C2F, 0xFFFFFF, 0x00205B); }},
    };
    return designs;
}

Canvas Flag(const std::function<void(Canvas&)>& draw) {
    Canvas art = NewSprite(W, H);
    draw(art);
    // Round the corners by filling the outline with the drawn flag.
    Canvas out = NewSprite(W, H);
    // Half a unit of inset keeps the 0.8-wide stroke, 0.4 on either side of the outline, within
    // the canvas.
    Path outline;
    outline.AddRoundRect(0.5, 0.5, W - 1, H - 1, 3);
    // The paint receives design units, so scaling by ATLAS_SCALE finds the matching pixel of art.
    // Clamping keeps samples at the border inside the image.
    out.Fill(outline, [&art](double x, double y) {
        return art.Get(std::clamp(int(x * ATLAS_SCALE), 0, art.Width() - 1),
                       std::clamp(int(y * ATLAS_SCALE), 0, art.Height() - 1));
    });
    out.Stroke(outline, 0.8, Hex(0x000000, 0.3f));
    return out;
}

} // namespace

const std::vector<const char*>& FlagLanguages() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> n;
        // The binding must stay a reference: a copied pair would die at the end of its pass and
        // leave the stored pointer dangling.
        for (const auto& [name, draw] : Designs()) {
            n.push_back(name.c_str());
        }
        return n;
    }();
    return names;
}

std::vector<Sprite> UiFlagSprites() {
    std::vector<Sprite> s;
    for (const auto& [name, draw] : Designs()) {
        s.push_back({"Flag_" + name, Flag(draw)});
    }
    return s;
}

} // namespace assetgen
