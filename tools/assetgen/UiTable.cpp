// Table pieces in the interface atlas: style previews, card shadow, particles, empty-pile marks.
#include <cmath>
#include <cstdio>

#include "CardFaces.h"
#include "Suits.h"
#include "UiArt.h"

namespace assetgen {

namespace {

// The drawing helpers work in card units; PX is multiplied in only where a transform is built by
// hand and has to land on real pixels.
constexpr int PX = ATLAS_SCALE;

// An ace and a king of the style, fanned like a hand, for the card-front picker.
Sprite StylePreview(int style) {
    Canvas c = NewSprite(130, 112);
    const double scale = 0.62;
    struct Placed {
        int suit, rank;
        double angle, x;
    };
    // The ace of spades is drawn first, so where the two overlap the king of hearts lies on top.
    for (Placed p : {Placed{SPADES, 1, -0.16, 40}, Placed{HEARTS, 13, 0.14, 90}}) {
        Canvas card = NewSprite(CARD_W + 8, CARD_H + 8);
        // The sprite is 8 units larger than the card each way. Starting the face 4 units in and 6
        // down leaves 4 on the right and 2 below.
        Affine inset = Affine::Translate(4, 6).Then(Affine::Scale(PX));
        card.SetTransform({});
        card.Blit(RenderCardShadow(4, 2, 0.35f, 1.5), 0, 4);
        DrawCardFace(card, inset, style, p.suit, p.rank);
        // The card's centre goes to the origin first, so scaling and turning happen about its
        // middle. The last step carries that middle to x 40 or 90 and y 56, half the preview's
        // height of 112; another order would swing the card away from its place.
        Affine place = Affine::Translate(-card.Width() / 2.0, -card.Height() / 2.0)
                           .Then(Affine::Scale(scale))
                           .Then(Affine::Rotate(p.angle))
                           .Then(Affine::Translate(p.x * PX, 56 * PX));
        c.Draw(card, place);
    }
    // Names count from one: style 0 becomes Card-Style-01.
    char name[32];
    std::snprintf(name, sizeof name, "Card-Style-%02d", style + 1);
    return {name, std::move(c)};
}

Sprite Particle() {
    Canvas c = NewSprite(16, 16);
    Path disc;
    disc.AddCircle(8, 8, 8);
    // The second factor takes the alpha to exactly zero at the rim, where the exponential alone
    // would leave about 0.011 and show an edge. Halfway out the alpha is about 0.24.
    c.Fill(disc, [](double x, double y) {
        double r = std::hypot(x - 8, y - 8) / 8;
        return Rgba{1, 1, 1, float(std::exp(-r * r * 4.5) * (1 - r * r))};
    });
    return {"Particle", std::move(c)};
}

Sprite Sparkle() {
    Canvas c = NewSprite(20, 20);
    Path star;
    star.AddStar(10, 10, 9.5, 2.2, 4);
    // The blurred glow goes down before the sharp star, which would otherwise be tinted by it.
    c.PaintMask(Blur(c.FillMask(star), 2), Hex(0xFFF2B0, 0.7f));
    c.Fill(star, Hex(0xFFFFFF));
    return {"Particle_Star", std::move(c)};
}

Canvas SlotOutline() {
    Canvas c = NewSprite(CARD_W, CARD_H);
    Path p;
    // The outline sits 1 unit in, so a stroke 1.8 wide centred on it reaches 0.9 outwards and is
    // not cut off by the canvas.
    p.AddRoundRect(1, 1, CARD_W - 2, CARD_H - 2, CARD_RADIUS);
    c.Fill(p, Hex(0x000000, 0.14f));
    c.Stroke(p, 1.8, Hex(0xFFFFFF, 0.38f));
    return c;
}

Sprite FoundationSlot(const std::string& name, int suit) {
    Canvas c = SlotOutline();
    Rgba ink = Hex(0xFFFFFF, 0.3f);
    // A negative suit asks for the mark of a foundation with no suit yet, a letter A; suits 0 to 3
    // get their own symbol.
    if (suit < 0) {
        c.Fill(Fonts::Get().serifBold->Line("A", 40, CARD_W / 2, CARD_H / 2 + 20), ink);
    } else {
        c.Fill(SuitPath(suit, CARD_W / 2, CARD_H / 2, 44), ink);
    }
    return {name, std::move(c)};
}

// A circular arrow: tap the empty stock to turn the waste back over.
Sprite StockSlot() {
    Canvas c = SlotOutline();
    Rgba ink = Hex(0xFFFFFF, 0.42f);
    Polygon arc;
    // Forty steps of 7.2 degrees run from -63 to 225 degrees, leaving a gap of 72 degrees for the
    // arrow head to point into.
    for (int i = 0; i <= 40; ++i) {
        double a = -M_PI * 0.35 + i * (M_PI * 1.6) / 40;
        arc.push_back({CARD_W / 2 + 20 * std::cos(a), CARD_H / 2 + 20 * std::sin(a)});
    }
    c.Stroke(PolylinePath(arc, false), 5, ink);
    Vec2 end = arc.back();
    double a = -M_PI * 0.35 + M_PI * 1.6;
    // At the arc's end dir is the direction of travel and out points away from the centre. The
    // head's tip lies 8 ahead, its base 2 behind and 14 wide, so it covers the end of the stroke,
    // which is 5 wide.
    Vec2 dir{-std::sin(a), std::cos(a)}, out{std::cos(a), std::sin(a)};
    Path head;
    head.AddPolygon({{end.x + dir.x * 8, end.y + dir.y * 8},
                     {end.x + out.x * 7 - dir.x * 2, end.y + out.y * 7 - dir.y * 2},
                     {end.x - out.x * 7 - dir.x * 2, end.y - out.y * 7 - dir.y * 2}});
    c.Fill(head, ink);
    return {"Slot_Stock", std::move(c)};
}

} // namespace

std::vector<Sprite> UiTableSprites() {
    std::vector<Sprite> s;
    for (int style = 0; style < CARD_STYLES; ++style) {
        s.push_back(StylePreview(style));
    }
    s.push_back({"CardShadow", RenderCardShadow(8, 3.0, 0.4f, 2.5)});
    s.push_back(Particle());
    s.push_back(Sparkle());
    s.push_back({"Slot_Empty", SlotOutline()});
    s.push_back(FoundationSlot("Slot_Foundation", -1));
    for (int suit = 0; suit < 4; ++suit) {
        s.push_back(FoundationSlot(std::string("Slot_Foundation_") + SUIT_NAMES[suit], suit));
    }
    s.push_back(StockSlot());
    return s;
}

} // namespace assetgen
