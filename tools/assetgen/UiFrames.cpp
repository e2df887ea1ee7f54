// Stretchable interface pieces: bars, buttons, toggles, dialog frames, calendar cells, hint frame.
#include <cmath>

#include "UiArt.h"

namespace assetgen {

namespace {

// Draws the interface pieces, most of them stretchable, and defines NewSprite, which the badge,
// flag and icon code calls as well. Shapes are given in design units, while slice margins and blur
// sizes are turned into pixels, hence the many factors of PX. The margins take in the rounded
// corners, so that stretching affects the straight edges and the middle. Shadows and glows are
// painted first, with the sharp shapes over them.
constexpr int PX = ATLAS_SCALE;

// Clamping holds the end colours outside the range from y0 to y1. The two must differ, since their
// distance is the divisor.
Paint Vertical(Rgba top, Rgba bottom, double y0, double y1) {
    return [=](double, double y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

// The two bars mirror each other: the more opaque end lies away from the bright edge line. That
// line sits 0.75 inside the canvas so that its full width of 1.5 shows, from 38.5 to 40 on the top
// bar.
Sprite Bar(const char* name, bool top) {
    Canvas c = NewSprite(48, 40);
    Path body;
    body.AddRect(0, 0, 48, 40);
    c.Fill(body, Vertical(Hex(0x1C2430, top ? 0.92f : 0.82f), Hex(0x0E131A, top ? 0.82f : 0.92f), 0, 40));
    Path edge;
    double y = top ? 39.25 : 0.75;
    edge.MoveTo(0, y).LineTo(48, y);
    c.Stroke(edge, 1.5, Hex(0xFFFFFF, 0.16f));
    return MakeSliced(name, std::move(c), 16 * PX, 16 * PX, 16 * PX, 16 * PX);
}

Sprite Capsule(const char* name, Rgba top, Rgba bottom, Rgba rim) {
    Canvas c = NewSprite(40, 14);
    Path p;
    // A radius of 6.25, half the 12.5 height, makes the ends full half circles.
    p.AddRoundRect(0.75, 0.75, 38.5, 12.5, 6.25);
    c.Fill(p, Vertical(top, bottom, 0, 14));
    c.Stroke(p, 1.0, rim);
    return MakeSliced(name, std::move(c), 7 * PX, 7 * PX, 6 * PX, 6 * PX);
}

Sprite Button(const char* name, Rgba colour) {
    Canvas c = NewSprite(64, 32);
    // Shadow and face have the same size but lie 2 units apart, so a darker lip shows below the
    // face and makes the button look raised.
    Path shadow;
    shadow.AddRoundRect(1, 3, 62, 28, 12);
    c.Fill(shadow, Darker(colour, 0.45));
    Path face;
    face.AddRoundRect(1, 1, 62, 28, 12);
    c.Fill(face, Vertical(Lighter(colour, 0.28), colour, 1, 29));
    Path shine;
    shine.AddRoundRect(4, 2.5, 56, 11, 8);
    c.Fill(shine, Hex(0xFFFFFF, 0.16f));
    c.Stroke(face, 0.8, Darker(colour, 0.3));
    return MakeSliced(name, std::move(c), 14 * PX, 14 * PX, 15 * PX, 14 * PX);
}

Sprite RoundButton(const char* name, Rgba fill, Rgba rim) {
    Canvas c = NewSprite(48, 48);
    Path shadow;
    shadow.AddCircle(24, 25.5, 22);
    c.Fill(shadow, Hex(0x000000, 0.25f));
    Path disc;
    disc.AddCircle(24, 24, 22);
    c.Fill(disc, Vertical(Lighter(fill, 0.18), fill, 2, 46));
    c.Stroke(disc, 1.2, rim);
    return {name, std::move(c)};
}

Sprite Toggle(const char* name, bool on) {
    Canvas c = NewSprite(56, 32);
    Rgba track = on ? Hex(0x34B25A) : Hex(0xB7B7BC);
    Path p;
    p.AddRoundRect(1, 2, 54, 28, 14);
    c.Fill(p, Vertical(Darker(track, 0.12), track, 2, 30));
    c.Stroke(p, 0.8, Darker(track, 0.25));
    // These are the centres of the track's round ends, 1 + 14 and 55 - 14, so the knob of radius
    // 12 keeps an even gap of 2 units to the track.
    double kx = on ? 41 : 15;
    Path knobShadow;
    knobShadow.AddCircle(kx, 17.2, 12);
    c.Fill(knobShadow, Hex(0x000000, 0.22f));
    Path knob;
    knob.AddCircle(kx, 16, 12);
    c.Fill(knob, Vertical(Hex(0xFFFFFF), Hex(0xE9E9EC), 4, 28));
    return {name, std::move(c)};
}

Sprite DialogFrame() {
    Canvas c = NewSprite(100, 100);
    Path outline;
    // The outline stops 5 to 7 units short of the canvas edge to leave room for the blurred
    // shadow, which is also shifted 2 units down.
    outline.AddRoundRect(6, 5, 88, 88, 16);
    c.PaintMask(Blur(c.FillMask(outline.Transformed(Affine::Translate(0, 2))), 4 * PX), Hex(0x000000, 0.45f));
    c.Fill(outline, Vertical(Hex(0xFFFDF7), Hex(0xF1E8D6), 5, 93));
    c.Stroke(outline, 1.6, Hex(0xC5A265));
    Path inner;
    // Inset by 3.5 on all sides, with the radius cut by the same amount from 16 to 12.5, so the
    // two corner curves stay parallel.
    inner.AddRoundRect(9.5, 8.5, 81, 81, 12.5);
    c.Stroke(inner, 0.6, Hex(0xC5A265, 0.6f));
    return MakeSliced("Dialog_Frame", std::move(c), 34 * PX, 34 * PX, 34 * PX, 34 * PX);
}

Sprite DialogHeader() {
    Canvas c = NewSprite(64, 36);
    Path p;
    p.AddRoundRect(1, 1, 62, 34, 12);
    c.Fill(p, Vertical(Hex(0x3C7DD9), Hex(0x1F4F9E), 1, 35));
    Path shine;
    shine.AddRoundRect(4, 3, 56, 12, 8);
    c.Fill(shine, Hex(0xFFFFFF, 0.14f));
    c.Stroke(p, 1.0, Hex(0x163A75));
    return MakeSliced("Dialog_Header", std::move(c), 14 * PX, 14 * PX, 14 * PX, 14 * PX);
}

Sprite Panel(const char* name, Rgba fill, Rgba rim) {
    Canvas c = NewSprite(40, 40);
    Path p;
    p.AddRoundRect(1, 1, 38, 38, 9);
    c.Fill(p, fill);
    c.Stroke(p, 1.0, rim);
    return MakeSliced(name, std::move(c), 12 * PX, 12 * PX, 12 * PX, 12 * PX);
}

Sprite SelectFrame() {
    Canvas c = NewSprite(60, 60);
    Path p;
    p.AddRoundRect(8, 8, 44, 44, 9);
    c.PaintMask(Blur(c.StrokeMask(p, 3), 3 * PX), Hex(0xFFD34D, 0.8f));
    c.Stroke(p, 2.5, Hex(0xFFC83A));
    return MakeSliced("Select_Frame", std::move(c), 22 * PX, 22 * PX, 22 * PX, 22 * PX);
}

// A soft golden glow round a card-cornered frame; the widget stretches it round the cards.
Sprite HintFrame() {
    Canvas c = NewSprite(100, 100);
    Path p;
    // The corner curve ends 28 units in, and the 36-unit margin adds 8 more for the stroke and its
    // blur, so the corner glow isn't stretched. The path is stroked but not filled, which keeps
    // the cards inside visible.
    p.AddRoundRect(20, 20, 60, 60, 8);
    c.PaintMask(Blur(c.StrokeMask(p, 6), 5 * PX), Hex(0xFFD84A, 0.9f));
    c.PaintMask(Blur(c.StrokeMask(p, 2.5), 1 * PX), Hex(0xFFF3B0, 1.f));
    c.Stroke(p, 1.6, Hex(0xFFFFFF, 0.95f));
    return MakeSliced("HintFrame", std::move(c), 36 * PX, 36 * PX, 36 * PX, 36 * PX);
}

Sprite CalendarCell(const char* name, Rgba fill, Rgba rim, double rimWidth) {
    Canvas c = NewSprite(44, 44);
    Path p;
    p.AddRoundRect(2, 2, 40, 40, 9);
    c.Fill(p, fill);
    if (rimWidth > 0) {
        Path r;
        // A stroke straddles its path, so the path moves in by half the width to make the rim's
        // outer edge meet the fill's. A rim of 2.5 gives a path starting at 3.25, with side 37.5
        // and radius 7.75.
        r.AddRoundRect(2 + rimWidth / 2, 2 + rimWidth / 2, 40 - rimWidth, 40 - rimWidth, 9 - rimWidth / 2);
        c.Stroke(r, rimWidth, rim);
    }
    return MakeSliced(name, std::move(c), 14 * PX, 14 * PX, 14 * PX, 14 * PX);
}

Sprite Square(const char* name, Rgba colour) {
    Canvas c = NewSprite(8, 8);
    c.Clear(colour);
    return MakeSliced(name, std::move(c), 2 * PX, 2 * PX, 2 * PX, 2 * PX);
}

} // namespace

// The pixel size is the design size times PX, rounded to the nearest whole pixel. The scale set
// here lets callers draw in design units whatever ATLAS_SCALE is.
Canvas NewSprite(double widthUnits, double heightUnits) {
    Canvas c(int(std::lround(widthUnits * PX)), int(std::lround(heightUnits * PX)));
    c.SetTransform(Affine::Scale(PX));
    return c;
}

std::vector<Sprite> UiFrameSprites() {
    std::vector<Sprite> s;
    s.push_back(Bar("Bar_Top", true));
    s.push_back(Bar("Bar_Bottom", false));
    s.push_back(Capsule("Bar_Progress_BG", Hex(0x2A2F38), Hex(0x444B57), Hex(0x1A1D23)));
    s.push_back(Capsule("Bar_Progress_Fill", Hex(0xFFE08A), Hex(0xE3A722), Hex(0xA8761A)));
    s.push_back(Button("Btn_Green", Hex(0x2FA353)));
    s.push_back(Button("Btn_Blue", Hex(0x2E6FD0)));
    s.push_back(Button("Btn_Red", Hex(0xD0393E)));
    s.push_back(Button("Btn_Orange", Hex(0xF08A24)));
    s.push_back(Button("Btn_Grey", Hex(0x8B9099)));
    s.push_back(RoundButton("Btn_Round", Hex(0x2A3340, 0.85f), Hex(0xFFFFFF, 0.35f)));
    s.push_back(RoundButton("Btn_Round_Light", Hex(0xFFFFFF), Hex(0xC9C9CE)));
    s.push_back(Toggle("Toggle_On", true));
    s.push_back(Toggle("Toggle_Off", false));
    s.push_back(DialogFrame());
    s.push_back(DialogHeader());
    s.push_back(Panel("Panel_Inner", Hex(0xF6EFE0), Hex(0xDCCBA8)));
    s.push_back(Panel("Tip_Box", Hex(0x1E2530, 0.92f), Hex(0xFFFFFF, 0.25f)));
    s.push_back(Panel("List_Row", Hex(0xFFFFFF, 0.6f), Hex(0xDCCBA8, 0.8f)));
    s.push_back(SelectFrame());
    s.push_back(HintFrame());
    s.push_back(CalendarCell("Cal_Cell", Hex(0xEFE6D3), Hex(0xDCCFB4), 1.0));
    s.push_back(CalendarCell("Cal_Cell_Today", Hex(0xE4EEFB), Hex(0x2E6FD0), 2.5));
    s.push_back(CalendarCell("Cal_Cell_Selected", Hex(0xF7C04A), Hex(0xC98A12), 2.0));
    s.push_back(CalendarCell("Cal_Cell_Won", Hex(0xD3ECC9), Hex(0x4E9F52), 1.5));
    // Zero width makes CalendarCell skip the rim, so the empty rim colour isn't used.
    s.push_back(CalendarCell("Cal_Cell_Disabled", Hex(0xE5E2DC, 0.6f), {}, 0));
    s.push_back(Square("White", Hex(0xFFFFFF)));
    s.push_back(Square("Mask", Hex(0x000000, 0.6f)));
    return s;
}

} // namespace assetgen
