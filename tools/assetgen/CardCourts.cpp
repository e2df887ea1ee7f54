// Jacks, queens and kings: double-ended figures of our own, or crowned letters for the plain styles.
#include <algorithm>
#include <cmath>

#include "CardFaces.h"
#include "Suits.h"

namespace assetgen {

namespace {

// The figure is drawn in card units round the panel's centre: 16 + 64 / 2 gives x = 48, the axis
// used as a literal below, and 18 + 100 / 2 gives MID. DrawFigureHalf draws the upper half only,
// and DrawFigure runs it twice, the second time turned by 180 degrees about MID. Moving the panel
// therefore means moving the literals too.
constexpr double PANEL_X = 16, PANEL_Y = 18, PANEL_W = 64, PANEL_H = 100, MID = 68;

struct Palette {
    Rgba robe, robe2, trim, hair, skin, ink, steel;
};

// Starts from the king's colours, then adjusts them by rank, suit and style. The order matters,
// because each later step works on the robe the earlier ones left.
Palette PaletteFor(const CardStyle& st, int suit, int rank) {
    Rgba red = Hex(0xB3202A), blue = Hex(0x22408F), green = Hex(0x2D6E45);
    Palette p{red, blue, Hex(0xE2B33C), Hex(0x8C8C8C), Hex(0xF6D7B8), Hex(0x24242A), Hex(0xC9CED6)};
    if (rank == 12) {
        p.robe = blue;
        p.robe2 = red;
        p.hair = Hex(0xD9A441);
    } else if (rank == 11) {
        p.robe = green;
        p.robe2 = red;
        p.hair = Hex(0x7A4A22);
    }
    if (!IsRed(suit)) {
        // Black suits wear the same two colours the other way round: the queen of hearts has a
        // blue robe with red sleeves, the queen of spades a red robe with blue sleeves.
        std::swap(p.robe, p.robe2);
    }
    // A strong blue channel in the diamond colour is the sign of a four-colour pack. This comes
    // after the swap, so the suit's colour lands on the main robe and the sleeves keep theirs.
    if (st.suitColour[DIAMONDS].b > 0.5f && (suit == DIAMONDS || suit == CLUBS)) {
        // Four-colour pack: blue and green suits dress in their own colour.
        p.robe = Mix(st.suitColour[suit], Hex(0x000000), 0.1);
    }
    if (st.premium) {
        p.trim = st.accent;
        // Darkening comes last so that it also applies to a robe that took the suit's colour.
        p.robe = Darker(p.robe, 0.2);
        p.robe2 = Darker(p.robe2, 0.2);
    }
    return p;
}

// Fills before stroking, so the ink line stays whole on top of the colour. Since each part covers
// what was drawn earlier, the call order in the functions below decides what lies in front.
void Outlined(Canvas& c, const Path& path, Rgba fill, Rgba ink, double width = 0.5) {
    c.Fill(path, fill);
    c.Stroke(path, width, ink);
}

void DrawRobe(Canvas& c, const Palette& p) {
    Path robe;
    // Broad shoulders narrowing to the fold line, so the two halves meet like a double portrait.
    robe.MoveTo(28, MID)
        .CubicTo(25, 64.5, 23.5, 61.5, 23.5, 59)
        .CubicTo(24.5, 54, 29, 51, 36, 49.5)
        .LineTo(60, 49.5);
    robe.CubicTo(67, 51, 71.5, 54, 72.5, 59).CubicTo(72.5, 61.5, 71, 64.5, 68, MID).Close();
    Rgba top = Lighter(p.robe, 0.18), bottom = Darker(p.robe, 0.12);
    c.Fill(robe, [=](double, double y) {
        // Shades by height alone, from the shoulder line at 49.5 down to MID; the clamp holds the
        // end colours outside that span.
        return Mix(top, bottom, std::clamp((y - 49.5) / (MID - 49.5), 0.0, 1.0));
    });
    c.Stroke(robe, 0.5, p.ink);
    // Sleeves fold in towards the chest, so the bust reads as a figure rather than a block.
    for (int side : {-1, 1}) {
        Path sleeve;
        sleeve.MoveTo(48 + side * 23.5, 60)
            .CubicTo(48 + side * 22, 55, 48 + side * 17, 53.5, 48 + side * 12, 55);
        sleeve.LineTo(48 + side * 7, MID - 2).LineTo(48 + side * 15, MID - 2);
        sleeve.CubicTo(48 + side * 17, 64, 48 + side * 20, 62.5, 48 + side * 23, 62);
        sleeve.Close();
        Outlined(c, sleeve, p.robe2, p.ink, 0.4);
    }
    Path band;
    band.AddRect(44, 49.5, 8, MID - 49.5);
    Outlined(c, band, p.trim, p.ink, 0.4);
    for (double y : {54.0, 59.5, 65.0}) {
        Path gem;
        gem.AddPolygon({{48, y - 2}, {49.8, y}, {48, y + 2}, {46.2, y}});
        c.Fill(gem, p.robe2);
    }
}

void DrawHand(Canvas& c, const Palette& p, double x, double y) {
    Path hand;
    hand.AddEllipse(x, y, 2.4, 2.1);
    Outlined(c, hand, p.skin, p.ink, 0.4);
}

// Draws from back to front. The queen's locks and the king's hair come before the face, which
// leaves them visible only round its edge, while the beard and the jack's curls come after it and
// lie on top.
void DrawHead(Canvas& c, const Palette& p, int rank) {
    if (rank == 12) {
        Path locks;
        locks.MoveTo(39, 33)
            .CubicTo(38, 42, 37, 47, 35.5, 50)
            .LineTo(60.5, 50)
            .CubicTo(59, 47, 58, 42, 57, 33);
        locks.CubicTo(56, 26, 40, 26, 39, 33).Close();
        Outlined(c, locks, p.hair, p.ink, 0.4);
    }
    if (rank == 13) {
        Path hair;
        hair.AddEllipse(48, 37.5, 8.6, 8.4);
        Outlined(c, hair, p.hair, p.ink, 0.4);
    }
    Path collar;
    collar.AddEllipse(48, 48.5, 9.5, 3);
    Outlined(c, collar, Hex(0xFBFBF7), p.ink, 0.45);
    Path head;
    head.AddEllipse(48, 38, 7.4, 8.6);
    Outlined(c, head, p.skin, p.ink);
    if (rank == 13) {
        Path beard;
        // The outer curve runs from cheek to cheek below the chin and the inner one returns at
        // about y = 43.8, just under the mouth, which ends at 43.2.
        beard.MoveTo(41.4, 38).QuadTo(42, 47.5, 48, 48.6).QuadTo(54, 47.5, 54.6, 38);
        beard.QuadTo(52, 43.5, 48, 43.8).QuadTo(44, 43.5, 41.4, 38).Close();
        Outlined(c, beard, p.hair, p.ink, 0.4);
    }
    if (rank == 11) {
        for (double x : {41.6, 54.4}) {
            Path curl;
            curl.AddEllipse(x, 37, 2, 4);
            Outlined(c, curl, p.hair, p.ink, 0.35);
        }
    }
    for (double x : {45.4, 50.6}) {
        Path eye;
        eye.AddEllipse(x, 36.6, 0.75, 0.9);
        c.Fill(eye, p.ink);
        Path brow;
        brow.MoveTo(x - 1.4, 34.6).QuadTo(x, 33.8, x + 1.4, 34.6);
        c.Stroke(brow, 0.45, p.ink);
    }
    Path nose;
    nose.MoveTo(48.2, 37.5).LineTo(47.4, 40.4).LineTo(48.6, 40.7);
    c.Stroke(nose, 0.4, p.ink);
    Path mouth;
    mouth.AddEllipse(48, 42.6, 1.6, 0.6);
    c.Fill(mouth, Hex(0xC0392B));
}

void DrawHeadwear(Canvas& c, const Palette& p, int rank) {
    if (rank == 11) {
        Path cap;
        cap.MoveTo(40, 30).QuadTo(40.5, 21.5, 49, 22).QuadTo(56.5, 22.5, 56.5, 30).Close();
        Outlined(c, cap, p.robe2, p.ink, 0.45);
        Path brim;
        brim.AddEllipse(48, 30, 9.2, 2.2);
        Outlined(c, brim, p.trim, p.ink, 0.4);
        Path feather;
        feather.MoveTo(53, 27).CubicTo(55, 21, 59, 19, 63, 19.5).CubicTo(61, 23, 57, 26.5, 53, 27).Close();
        Outlined(c, feather, Hex(0xF4F1E6), p.ink, 0.35);
        // The jack is finished here; the crown code below serves the other two ranks.
        return;
    }
    int points = rank == 13 ? 5 : 3;
    double width = rank == 13 ? 15.5 : 13, height = rank == 13 ? 9.5 : 8;
    Path crown = CrownPath(48, 31, width, height, points);
    Outlined(c, crown, p.trim, p.ink, 0.45);
    for (int i = 0; i < points; ++i) {
        Path orb;
        // The orbs land on the points only if CrownTipX gets the same centre, width and count as
        // CrownPath, and if the height is subtracted from the same base line, 31. That puts the
        // king's orbs at y = 21.5 and the queen's at 23.
        orb.AddCircle(CrownTipX(48, width, points, i), 31 - height, rank == 13 ? 0.8 : 1.0);
        Outlined(c, orb, p.trim, p.ink, 0.3);
    }
    for (int i = -1; i <= 1; ++i) {
        Path jewel;
        jewel.AddCircle(48 + i * 3.6, 29, 0.85);
        c.Fill(jewel, i == 0 ? p.robe2 : p.robe);
    }
}

void DrawHeldItem(Canvas& c, const Palette& p, int rank) {
    if (rank == 13) {
        Path blade;
        blade.MoveTo(63.2, 55).LineTo(63.2, 25).LineTo(64, 22.5).LineTo(64.8, 25).LineTo(64.8, 55).Close();
        Outlined(c, blade, p.steel, p.ink, 0.4);
        Path guard;
        guard.AddRoundRect(60, 53, 8, 1.8, 0.8);
        Outlined(c, guard, p.trim, p.ink, 0.35);
        // The hand is drawn after the sword so that it covers the grip; the flower and the staff
        // below follow the same order.
        DrawHand(c, p, 64, 57.5);
    } else if (rank == 12) {
        Path stem;
        stem.MoveTo(32.5, 40).QuadTo(33.5, 50, 34, 56);
        c.Stroke(stem, 0.7, Hex(0x2F6B34));
        for (int i = 0; i < 5; ++i) {
            // Five petals 72 degrees apart, the first straight above the centre at (32.5, 36). The
            // centre disc is filled afterwards to hide where they overlap.
            double a = -M_PI / 2 + i * 2 * M_PI / 5;
            Path petal;
            petal.AddCircle(32.5 + 2 * std::cos(a), 38 + 2 * std::sin(a), 1.5);
            Outlined(c, petal, Hex(0xE5566A), p.ink, 0.3);
        }
        Path centre;
        centre.AddCircle(32.5, 38, 1.1);
        c.Fill(centre, p.trim);
        DrawHand(c, p, 34, 57);
    } else {
        Path staff;
        staff.MoveTo(31, 27).LineTo(31, 60);
        c.Stroke(staff, 1.2, Hex(0x7A4A22));
        Path head;
        head.AddPolygon({{31, 20}, {33.2, 25}, {31, 29}, {28.8, 25}});
        Outlined(c, head, p.steel, p.ink, 0.35);
        DrawHand(c, p, 31, 57.5);
    }
}

// Needs the transform for its half to be set already. Headwear follows the head so that it covers
// the top of the hair, and the held item follows the robe so that it lies in front of the sleeve.
void DrawFigureHalf(Canvas& c, const CardStyle& st, const Palette& p, int suit, int rank) {
    DrawRobe(c, p);
    DrawHead(c, p, rank);
    DrawHeldItem(c, p, rank);
    DrawHeadwear(c, p, rank);
    // Only one suit symbol is drawn here; the half turn supplies its partner in the opposite
    // corner, as (22.5, 25.5) turned about (48, 68) gives (73.5, 110.5).
    c.Fill(SuitPath(suit, 22.5, 25.5, 8), st.suitColour[suit]);
}

void DrawFigure(Canvas& c, const Affine& place, const CardStyle& st, int suit, int rank) {
    Palette p = PaletteFor(st, suit, rank);
    Rgba frame = st.suitColour[suit];
    Path panel;
    panel.AddRect(PANEL_X, PANEL_Y, PANEL_W, PANEL_H);
    c.SetTransform(place);
    Rgba ground = st.premium ? Hex(0xFBF3DC) : Mix(st.faceShade, Hex(0xFFFFFF), 0.3);
    Rgba hatch = Mix(ground, frame, 0.12);
    c.Fill(
        panel,
        [=](double x, double y) {
            // Diagonal hatch: 30 percent of every 3 units of x + y takes the tint. The 3 x 3
            // samples per pixel soften its edges, which the panel's own coverage does not.
            double t = (x + y) / 3.0;
            return t - std::floor(t) < 0.3 ? hatch : ground;
        },
        FillRule::NonZero, 3);
    for (const Affine& half : {Affine{}, Affine::RotateAbout(M_PI, CARD_W / 2, MID)}) {
        // The half turn has to be applied in card units before place maps them to pixels; the
        // other way round it would turn about the wrong point.
        c.SetTransform(half.Then(place));
        DrawFigureHalf(c, st, p, suit, rank);
    }
    c.SetTransform(place);
    Path divider;
    divider.MoveTo(PANEL_X, MID).LineTo(PANEL_X + PANEL_W, MID);
    // Divider and frames wait until both halves are done, so they cover the seam at the fold and
    // whatever reaches the panel's edge.
    c.Stroke(divider, 0.6, p.ink);
    c.Stroke(panel, 0.9, frame);
    Path inner;
    inner.AddRect(PANEL_X + 1.6, PANEL_Y + 1.6, PANEL_W - 3.2, PANEL_H - 3.2);
    c.Stroke(inner, 0.45, st.premium ? st.accent : WithAlpha(frame, 0.6f));
}

// The headwear that tells the courts apart at a glance: a five-point crown, a three-point
// crown with orbs, and a jack's cap.
Path CourtMark(int rank, double cx, double bottom, double width, double height) {
    if (rank == 11) {
        // A soft cap pulled to one side, with a feather.
        double w = width, h = height;
        Path cap;
        cap.MoveTo(cx - w * 0.46, bottom - h * 0.25);
        cap.CubicTo(cx - w * 0.5, bottom - h * 0.8, cx + w * 0.05, bottom - h * 0.95, cx + w * 0.42,
                    bottom - h * 0.55);
        cap.CubicTo(cx + w * 0.5, bottom - h * 0.45, cx + w * 0.48, bottom - h * 0.3, cx + w * 0.4,
                    bottom - h * 0.25);
        cap.Close();
        // Cap, brim and feather go into one path, so the caller can fill or stroke the whole mark
        // in a single call. The feather reaches 0.78 of the width to the right, beyond the nominal
        // half width.
        cap.AddRoundRect(cx - w * 0.5, bottom - h * 0.28, w, h * 0.28, h * 0.12);
        cap.MoveTo(cx + w * 0.2, bottom - h * 0.7);
        cap.CubicTo(cx + w * 0.35, bottom - h * 1.15, cx + w * 0.6, bottom - h * 1.3, cx + w * 0.78,
                    bottom - h * 1.25);
        cap.CubicTo(cx + w * 0.62, bottom - h * 1.0, cx + w * 0.45, bottom - h * 0.8, cx + w * 0.2,
                    bottom - h * 0.7);
        cap.Close();
        return cap;
    }
    int points = rank == 13 ? 5 : 3;
    // The crown uses 85 percent of the height to leave room for the orbs, whose radius is 11
    // percent. At height 17 it rises 14.45 and the orbs add 1.87, for 16.32 in total.
    Path mark = CrownPath(cx, bottom, width, height * 0.85, points);
    for (int i = 0; i < points; ++i) {
        mark.AddCircle(CrownTipX(cx, width, points, i), bottom - height * 0.85, height * 0.11);
    }
    return mark;
}

void DrawMonogram(Canvas& c, const Affine& place, const CardStyle& st, int suit, int rank) {
    c.SetTransform(place);
    Rgba ink = st.suitColour[suit];
    bool large = st.layout == IndexLayout::LargeIndex;
    // Large-index cards get a bigger bold letter under a solid mark and return before the suit
    // symbol. The other layouts stroke the mark as an outline and put the suit below the letter.
    if (large) {
        c.Fill(Fonts::Get().sansBold->Line(RankLabel(rank), 38, 48, 118), ink);
        c.Fill(CourtMark(rank, 48, 73, 32, 17), ink);
        return;
    }
    c.Fill(Fonts::Get().sans->Line(RankLabel(rank), 34, 48, 90), ink);
    Path mark = CourtMark(rank, 48, 50, 26, 13);
    c.Stroke(mark, 1.3, ink);
    c.Fill(SuitPath(suit, 48, 107, 12), ink);
}

} // namespace

// A court look other than Figure falls back to the crowned letter. Both branches leave place set
// as the canvas transform, so a caller that draws next in another space has to set its own.
void DrawCourt(Canvas& c, const Affine& place, const CardStyle& st, int suit, int rank) {
    if (st.court == CourtLook::Figure) {
        DrawFigure(c, place, st, suit, rank);
    } else {
        DrawMonogram(c, place, st, suit, rank);
    }
}

} // namespace assetgen
