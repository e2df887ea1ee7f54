// The program's icon, drawn in a 256-unit square and scaled to each size.
#include "AppIcon.h"

#include "Suits.h"

namespace assetgen {

namespace {
constexpr double UNITS = 256;
constexpr double CARD_W = 112, CARD_H = 156, CARD_R = 14;

// One card standing on its bottom centre (cx, bottom), turned by angle radians, with a big pip.
void DrawIconCard(Canvas& c, const Affine& toPixels, double cx, double bottom, double angle, int suit) {
    Affine place = Affine::RotateAbout(angle, cx, bottom).Then(toPixels);
    Path card;
    card.AddRoundRect(cx - CARD_W / 2, bottom - CARD_H, CARD_W, CARD_H, CARD_R);
    Path shadow = card.Transformed(Affine::Translate(3, 5).Then(place));
    c.Fill(shadow, Hex(0x000000, 0.28f));
    c.Fill(card.Transformed(place), Hex(0xFBF8F0));
    c.Stroke(card.Transformed(place), 2.0 * toPixels.a, Hex(0x8A8A80));
    Rgba ink = IsRed(suit) ? Hex(0xC8282E) : Hex(0x1B1B1F);
    c.Fill(SuitPath(suit, cx, bottom - CARD_H / 2, 70).Transformed(place), ink);
    c.Fill(SuitPath(suit, cx - CARD_W / 2 + 18, bottom - CARD_H + 22, 20).Transformed(place), ink);
}
} // namespace

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

Canvas DrawAppIcon(int size) {
    // Small sizes are drawn four times larger and averaged down, so their edges stay soft.
    int factor = size < 64 ? 4 : 1;
    Canvas c(size * factor, size * factor);
    c.Clear(Hex(0x000000, 0.f));
    Affine toPixels = Affine::Scale(size * factor / UNITS);
    Path tile;
    tile.AddRoundRect(8, 8, UNITS - 16, UNITS - 16, 44);
    c.Fill(tile.Transformed(toPixels), [size, factor](double, double y) {
        return Mix(Hex(0x2E8B57), Hex(0x17502F), y / (size * factor));
    });
    DrawIconCard(c, toPixels, 112, 214, -0.26, HEARTS);
    DrawIconCard(c, toPixels, 146, 222, 0.18, SPADES);
    return factor > 1 ? c.Downsample(factor) : c;
}

} // namespace assetgen
