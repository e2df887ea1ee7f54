// Number cards, aces and the corner index; court cards live in CardCourts.cpp.
#include "CardFaces.h"

#include <cmath>

#include "Suits.h"

namespace assetgen {

namespace {

// Builds playing-card faces from vector shapes in card units and renders them to canvases and
// named sprites. A face is layered: the blank ground and border first, then an ace, a court figure
// or pips, and last the corner index on top. The helpers draw under whatever transform the canvas
// holds, so DrawCardFace sets it before calling them and resets it at the end. Atlas rendering
// takes the same path with a plain scale as the placement. Colours, sizes and layout come from the
// CardStyle.
constexpr double PIP_LEFT = 29, PIP_CENTRE = 48, PIP_RIGHT = 67, PIP_TOP = 28, PIP_BOTTOM = 108;

struct Pip {
    char column; // 'L', 'C', 'R'
    double row;  // 0 top .. 1 bottom
};

std::vector<Pip> PipLayout(int rank) {
    const double T = 1.0 / 3, S = 1.0 / 6;
    switch (rank) {
    case 2:
        return {{'C', 0}, {'C', 1}};
    case 3:
        return {{'C', 0}, {'C', 0.5}, {'C', 1}};
    case 4:
        return {{'L', 0}, {'R', 0}, {'L', 1}, {'R', 1}};
    case 5:
        return {{'L', 0}, {'R', 0}, {'C', 0.5}, {'L', 1}, {'R', 1}};
    case 6:
        return {{'L', 0}, {'R', 0}, {'L', 0.5}, {'R', 0.5}, {'L', 1}, {'R', 1}};
    case 7:
        return {{'L', 0}, {'R', 0}, {'C', 0.25}, {'L', 0.5}, {'R', 0.5}, {'L', 1}, {'R', 1}};
    case 8:
        return {{'L', 0}, {'R', 0}, {'C', 0.25}, {'L', 0.5}, {'R', 0.5}, {'C', 0.75}, {'L', 1}, {'R', 1}};
    case 9:
        return {{'L', 0},     {'R', 0},     {'L', T}, {'R', T}, {'C', 0.5},
                {'L', 2 * T}, {'R', 2 * T}, {'L', 1}, {'R', 1}};
    default:
        // S puts the upper centre pip midway between the side rows 0 and T: y is 28 + 80 / 6,
        // about 41.3, between 28 and 54.7.
        return {{'L', 0},     {'R', 0},     {'C', S},     {'L', T}, {'R', T},
                {'L', 2 * T}, {'R', 2 * T}, {'C', 1 - S}, {'L', 1}, {'R', 1}};
    }
}

Paint FaceGradient(const CardStyle& st) {
    // The style is captured by value, so the paint does not depend on the caller's reference
    // staying alive.
    return [st](double x, double y) {
        double dx = (x - CARD_W / 2) / CARD_W, dy = (y - CARD_H / 2) / CARD_H;
        // The middle of an edge gives 0.5 * 1.45 = 0.725; a corner gives about 1.03 and is clamped
        // to 1. Squaring keeps the shade weak near the centre: 0.725 becomes about 0.53.
        double t = std::min(1.0, std::sqrt(dx * dx + dy * dy) * 1.45);
        return Mix(st.face, st.faceShade, t * t);
    };
}

void DrawIndexCorner(Canvas& c, const CardStyle& st, int suit, int rank) {
    const Font& font = st.IndexFont();
    Rgba colour = st.suitColour[suit];
    Path label = font.Line(RankLabel(rank), st.indexCap, 0, st.indexBaseline, st.indexMaxWidth);
    Bounds b = label.GetBounds();
    // Line centres the ink on x = 0, so the left edge has to be moved to the margin. Ink from -5
    // to 5 with indexLeft 4 shifts by 9 and spans 4 to 14. b still holds the old position, so only
    // its width is valid below.
    label = label.Transformed(Affine::Translate(st.indexLeft - b.x0, 0));
    c.Fill(label, colour);
    double h = st.indexSuit, w = h * SuitAspect(suit);
    double cy = st.indexBaseline - st.indexCap / 2;
    // The large index keeps the same margin from the right edge as the label has from the left.
    // Otherwise the suit follows the label's measured width, so a wider label pushes it along
    // instead of running into it.
    double cx = st.layout == IndexLayout::LargeIndex ? CARD_W - st.indexLeft - w / 2
                                                     : st.indexLeft + b.Width() + st.indexGap + w / 2;
    c.Fill(SuitPath(suit, cx, cy, h), colour);
}

void DrawPips(Canvas& c, const CardStyle& st, int suit, int rank) {
    for (Pip p : PipLayout(rank)) {
        double x = p.column == 'L' ? PIP_LEFT : p.column == 'R' ? PIP_RIGHT : PIP_CENTRE;
        double y = PIP_TOP + p.row * (PIP_BOTTOM - PIP_TOP);
        // A pip at exactly 0.5 is treated like the upper ones; only those below the middle pass
        // true.
        Path pip = SuitPath(suit, x, y, st.pipHeight, p.row > 0.5);
        c.Fill(pip, st.suitColour[suit]);
        if (st.premium) {
            c.Stroke(pip, 0.45, WithAlpha(st.accent, 0.9f));
        }
    }
}

// The ace of spades carries the pack's signature: a large spade in a ring of beads, with an
// engraved outline and a star set into it.
void DrawAceOfSpades(Canvas& c, const CardStyle& st) {
    Rgba ink = st.suitColour[SPADES];
    Rgba trim = st.premium ? st.accent : Mix(st.accent, ink, 0.25);
    Path ring;
    ring.AddCircle(48, 68, 33).AddCircle(48, 68, 31.6, true);
    c.Fill(ring, trim);
    for (int i = 0; i < 32; ++i) {
        // 32 steps of pi / 16 make one full turn. At radius 35.4 the larger beads reach inwards to
        // 34.2, clear of the ring's outer edge at 33.
        double a = i * M_PI / 16;
        Path bead;
        bead.AddCircle(48 + 35.4 * std::cos(a), 68 + 35.4 * std::sin(a), i % 2 == 0 ? 1.2 : 0.6);
        c.Fill(bead, trim);
    }
    for (int i = 0; i < 4; ++i) {
        Path star;
        double a = M_PI / 4 + i * M_PI / 2;
        star.AddStar(48 + 33 * std::cos(a), 68 + 33 * std::sin(a), 3.2, 1.2, 4);
        c.Fill(star, trim);
    }
    c.Stroke(SuitPath(SPADES, 48, 67, 50), 0.8, trim);
    c.Fill(SuitPath(SPADES, 48, 67, 44), ink);
    Path star;
    star.AddStar(48, 63, 6, 2.2, 4);
    c.Fill(star, st.premium ? st.accent : Hex(0xFFFFFF));
}

void DrawAce(Canvas& c, const CardStyle& st, int suit) {
    if (suit == SPADES && st.layout == IndexLayout::Classic) {
        DrawAceOfSpades(c, st);
        return;
    }
    // The large-index ace uses the size and centre of that layout's number cards, so the suit does
    // not jump between ranks. Its ace of spades comes here too, as the ornate one is drawn for the
    // classic layout alone.
    double h = st.layout == IndexLayout::LargeIndex ? st.pipHeight : 40;
    double cy = st.layout == IndexLayout::LargeIndex ? 82 : 68;
    c.Fill(SuitPath(suit, 48, cy, h), st.suitColour[suit]);
    if (st.premium) {
        c.Stroke(SuitPath(suit, 48, cy, h + 5), 0.8, st.accent);
    }
}

void DrawPremiumFrame(Canvas& c, const CardStyle& st) {
    Path frame;
    frame.AddRoundRect(3.2, 3.2, CARD_W - 6.4, CARD_H - 6.4, CARD_RADIUS - 3);
    c.Stroke(frame, 0.7, WithAlpha(st.accent, 0.9f));
    // A gold rosette in the two corners the index leaves free.
    for (const Affine& corner : {Affine{}, Affine::RotateAbout(M_PI, CARD_W / 2, CARD_H / 2)}) {
        // Shapes are laid out for the top right; the half turn takes the star's centre from (86,
        // 10) to (10, 126) at the bottom left.
        Path star;
        star.AddStar(CARD_W - 10, 10, 3.6, 1.3, 4);
        star.AddCircle(CARD_W - 10, 10, 0.9, true);
        c.Fill(star.Transformed(corner), st.accent);
        Path arc;
        arc.MoveTo(CARD_W - 18, 5.5).QuadTo(CARD_W - 5.5, 5.5, CARD_W - 5.5, 18);
        c.Stroke(arc.Transformed(corner), 0.5, WithAlpha(st.accent, 0.8f));
    }
}

} // namespace

void DrawCardBlank(Canvas& c, const Affine& place, const CardStyle& st) {
    c.SetTransform(place);
    Path outline;
    // The half-unit inset leaves room for the border, which extends 0.45 to either side of the
    // outline, so the canvas edge does not cut it.
    outline.AddRoundRect(0.5, 0.5, CARD_W - 1, CARD_H - 1, CARD_RADIUS);
    c.Fill(outline, FaceGradient(st));
    c.Stroke(outline, 0.9, st.border);
    if (st.premium) {
        DrawPremiumFrame(c, st);
    }
}

// style must be 0 to CARD_STYLES - 1 and suit 0 to 3, since both index arrays directly.
void DrawCardFace(Canvas& c, const Affine& place, int style, int suit, int rank) {
    const CardStyle& st = GetCardStyle(style);
    DrawCardBlank(c, place, st);
    c.SetTransform(place);
    if (rank == 1) {
        DrawAce(c, st, suit);
    } else if (rank >= 11) {
        DrawCourt(c, place, st, suit, rank);
    } else if (st.layout == IndexLayout::LargeIndex) {
        c.Fill(SuitPath(suit, 48, 82, st.pipHeight), st.suitColour[suit]);
    } else {
        DrawPips(c, st, suit, rank);
    }
    // Set again so that the index does not rely on the transform DrawCourt leaves behind.
    c.SetTransform(place);
    DrawIndexCorner(c, st, suit, rank);
    if (st.layout == IndexLayout::Classic) {
        // The half turn must come before place, while coordinates are still card units; the other
        // way round it would turn about a point in canvas pixels.
        c.SetTransform(Affine::RotateAbout(M_PI, CARD_W / 2, CARD_H / 2).Then(place));
        DrawIndexCorner(c, st, suit, rank);
    }
    c.SetTransform({});
}

Canvas RenderCardFace(int style, int suit, int rank) {
    Canvas c(int(CARD_W * ATLAS_SCALE), int(CARD_H * ATLAS_SCALE));
    DrawCardFace(c, Affine::Scale(ATLAS_SCALE), style, suit, rank);
    return c;
}

Canvas RenderCardShadow(double margin, double blurUnits, float alpha, double offsetY) {
    int w = int((CARD_W + 2 * margin) * ATLAS_SCALE), h = int((CARD_H + 2 * margin) * ATLAS_SCALE);
    Canvas c(w, h);
    c.SetTransform(Affine::Scale(ATLAS_SCALE));
    Path outline;
    // The downward offset uses up part of the lower margin: margin 8 with offset 2.5 leaves 5.5
    // units for the blur to fade out in.
    outline.AddRoundRect(margin, margin + offsetY, CARD_W, CARD_H, CARD_RADIUS);
    Mask m = Blur(c.FillMask(outline), int(std::lround(blurUnits * ATLAS_SCALE)));
    c.PaintMask(m, Rgba{0, 0, 0, alpha});
    return c;
}

// Faces come suit by suit, ranks as numbers 1 to 13 in the names, followed by the blank and two
// shadows: 55 sprites. The suffix keeps names distinct between styles.
std::vector<Sprite> CardFrontSprites(int style) {
    const CardStyle& st = GetCardStyle(style);
    std::vector<Sprite> out;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            std::string name =
                std::string("Card-") + SUIT_NAMES[suit] + "-" + std::to_string(rank) + "-" + st.suffix;
            out.push_back({name, RenderCardFace(style, suit, rank)});
        }
    }
    Canvas blank(int(CARD_W * ATLAS_SCALE), int(CARD_H * ATLAS_SCALE));
    DrawCardBlank(blank, Affine::Scale(ATLAS_SCALE), st);
    out.push_back({"Card-Blank-" + st.suffix, blank});
    // A tight contact shadow under the face and a softer, lower one that lifts the card.
    out.push_back({"Card-FrontShadow-" + st.suffix, RenderCardShadow(4, 1.2, 0.35f, 0.8)});
    out.push_back({"Card-BackShadow-" + st.suffix, RenderCardShadow(8, 3.0, 0.3f, 2.5)});
    return out;
}

} // namespace assetgen
