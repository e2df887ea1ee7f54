// White interface glyphs on a 48-unit square; white so the interface can tint them.
#include <cmath>

#include "Font.h"
#include "UiArt.h"

namespace assetgen {

namespace {

// Draws white glyphs on 48-unit canvases and names them for the atlas. Shapes are filled paths or
// open lines stroked through Line, with Arc supplying curved point lists. Holes are cut by adding
// a shape with its last argument true, which leaves them transparent; a hole painted in another
// colour would be tinted along with the glyph. Angles are in radians and, as y points down, grow
// clockwise on the screen.
const Rgba INK = Hex(0xFFFFFF);
constexpr double C = 24, LINE = 4.5;

// Returns steps + 1 points, both ends included, so steps must not be zero. A from greater than to
// runs the curve backwards, as one arc in Globe does.
Polygon Arc(double cx, double cy, double r, double from, double to, int steps = 48) {
    Polygon p;
    for (int i = 0; i <= steps; ++i) {
        double a = from + (to - from) * i / steps;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// A filled arrowhead at tip, pointing along angle.
Path ArrowHead(Vec2 tip, double angle, double size) {
    // n is d turned by a quarter and gives the head its width. The point reaches 0.5 size beyond
    // tip and the base lies 0.6 size behind it, so tip ends up inside the head. With size 11 the
    // head is 12.1 long and 15.4 wide.
    Vec2 d{std::cos(angle), std::sin(angle)}, n{-d.y, d.x};
    Path p;
    p.AddPolygon(
        {{tip.x + d.x * size * 0.5, tip.y + d.y * size * 0.5},
         {tip.x - d.x * size * 0.6 + n.x * size * 0.7, tip.y - d.y * size * 0.6 + n.y * size * 0.7},
         {tip.x - d.x * size * 0.6 - n.x * size * 0.7, tip.y - d.y * size * 0.6 - n.y * size * 0.7}});
    return p;
}

void Line(Canvas& c, Polygon points, double width = LINE) {
    c.Stroke(PolylinePath(points, false), width, INK);
}

Canvas Gear() {
    Canvas c = NewSprite(48, 48);
    Polygon outline;
    const int TEETH = 8;
    for (int i = 0; i < TEETH * 4; ++i) {
        // Four points make a tooth and its gap: two at radius 19, two at 14.5. The half-step shift
        // puts points 0 and 1 at about -5.6 and +5.6 degrees, so the first tooth points straight
        // right.
        double a = (i - 0.5) * 2 * M_PI / (TEETH * 4);
        double r = (i % 4 == 0 || i % 4 == 1) ? 19 : 14.5;
        outline.push_back({C + r * std::cos(a), C + r * std::sin(a)});
    }
    Path p;
    p.AddPolygon(outline).AddCircle(C, C, 6.5, true);
    c.Fill(p, INK);
    return c;
}

Canvas Palette() {
    Canvas c = NewSprite(48, 48);
    Path p;
    p.MoveTo(24, 5).CubicTo(36, 5, 44, 13, 44, 23).CubicTo(44, 30, 38, 32, 33, 31);
    p.CubicTo(28, 30.5, 26, 34, 28, 37.5).CubicTo(30, 41, 28, 44, 23, 44);
    p.CubicTo(12, 44, 4, 35, 4, 24).CubicTo(4, 13, 12, 5, 24, 5).Close();
    for (Vec2 well : {Vec2{14, 20}, Vec2{21, 12.5}, Vec2{31, 13}, Vec2{13, 31}}) {
        p.AddCircle(well.x, well.y, 3.6, true);
    }
    c.Fill(p, INK);
    return c;
}

Canvas NewGame() {
    Canvas c = NewSprite(48, 48);
    Path front;
    front.AddRoundRect(17, 10, 23, 32, 3.5);
    Path back;
    back.AddRoundRect(8, 6, 23, 32, 3.5);
    back = back.Transformed(Affine::RotateAbout(-0.22, 19, 22));
    Path gap;
    // This is the front card grown by 2.5 units on all sides. Subtracting it also keeps the back
    // card from showing through the plus cut out below.
    gap.AddRoundRect(14.5, 7.5, 28, 37, 5);
    // The card behind shows only where the front card and a thin gap round it leave room.
    c.PaintMask(Subtract(c.FillMask(back), c.FillMask(gap)), INK);
    // The plus is centred on the front card, at 17 + 23 / 2 and 10 + 32 / 2. A is half the
    // thickness of an arm and B its reach from the centre.
    const double X = 28.5, Y = 26, A = 1.8, B = 7;
    front.AddPolygon({{X - A, Y - B},
                      {X + A, Y - B},
                      {X + A, Y - A},
                      {X + B, Y - A},
                      {X + B, Y + A},
                      {X + A, Y + A},
                      {X + A, Y + B},
                      {X - A, Y + B},
                      {X - A, Y + A},
                      {X - B, Y + A},
                      {X - B, Y - A},
                      {X - A, Y - A}},
                     true);
    c.Fill(front, INK);
    return c;
}

Canvas Bulb() {
    Canvas c = NewSprite(48, 48);
    Path p;
    p.MoveTo(17, 30).CubicTo(12, 26, 11, 21, 11, 18.5).CubicTo(11, 11, 17, 5, 24, 5);
    p.CubicTo(31, 5, 37, 11, 37, 18.5).CubicTo(37, 21, 36, 26, 31, 30).LineTo(31, 34).LineTo(17, 34).Close();
    c.Fill(p, INK);
    Path base;
    base.AddRoundRect(18, 36, 12, 3, 1.5).AddRoundRect(19.5, 40.5, 9, 3, 1.5);
    c.Fill(base, INK);
    return c;
}

Canvas Undo() {
    Canvas c = NewSprite(48, 48);
    Polygon arc = Arc(C, 26, 14, M_PI * 1.05, M_PI * 2.25);
    Line(c, arc);
    c.Fill(ArrowHead({arc.front().x - 0.5, arc.front().y - 4}, -M_PI / 2 - 0.35, 11), INK);
    return c;
}

Canvas Restart() {
    Canvas c = NewSprite(48, 48);
    // Leaves a gap of 45 degrees near the top. The head sits on the arc's first point and faces
    // back into the gap, which is why a quarter turn is taken off the start angle; the extra 0.2
    // tilts it slightly outwards.
    Polygon arc = Arc(C, C, 15, -M_PI * 0.3, M_PI * 1.45);
    Line(c, arc);
    c.Fill(ArrowHead(arc.front(), -M_PI * 0.3 - M_PI / 2 + 0.2, 11), INK);
    return c;
}

Canvas Calendar() {
    Canvas c = NewSprite(48, 48);
    Path body;
    body.AddRoundRect(6, 9, 36, 33, 5);
    // Cuts a window into the body, leaving a 10-unit header and 4-unit borders. The day cells are
    // then filled inside it.
    body.AddRect(10, 19, 28, 19, true);
    c.Fill(body, INK);
    Path cells;
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 3; ++k) {
            cells.AddRoundRect(12.5 + k * 8.5, 22 + r * 8, 5.5, 5, 1);
        }
    }
    c.Fill(cells, INK);
    Path rings;
    rings.AddRoundRect(14, 4, 4, 9, 2).AddRoundRect(30, 4, 4, 9, 2);
    c.Fill(rings, INK);
    return c;
}

Canvas Stats() {
    Canvas c = NewSprite(48, 48);
    Path bars;
    // Top and height add up to 40 for the three bars, so they stand level just above the line at
    // 43.
    bars.AddRoundRect(9, 24, 7, 16, 1.5).AddRoundRect(20.5, 15, 7, 25, 1.5).AddRoundRect(32, 8, 7, 32, 1.5);
    c.Fill(bars, INK);
    Line(c, {{5, 43}, {43, 43}}, 3);
    return c;
}

Canvas Close() {
    Canvas c = NewSprite(48, 48);
    Line(c, {{12, 12}, {36, 36}}, 5.5);
    Line(c, {{36, 12}, {12, 36}}, 5.5);
    return c;
}

Canvas Chevron(bool left, bool withShaft) {
    Canvas c = NewSprite(48, 48);
    // s mirrors the glyph about the centre. For left, the tip is at 24 - 10 = 14 and the arms end
    // at 28; for right, at 34 and 20. The shaft starts 1 unit behind the tip so that it merges
    // with the corner.
    double s = left ? 1 : -1;
    Line(c, {{C + s * 4, 10}, {C - s * 10, C}, {C + s * 4, 38}}, 5.5);
    if (withShaft) {
        Line(c, {{C - s * 9, C}, {C + s * 16, C}}, 5.5);
    }
    return c;
}

Canvas Speaker(bool on) {
    Canvas c = NewSprite(48, 48);
    Path p;
    p.AddPolygon({{6, 18}, {14, 18}, {24, 9}, {24, 39}, {14, 30}, {6, 30}});
    c.Fill(p, INK);
    if (on) {
        Line(c, Arc(24, C, 8, -0.8, 0.8), 3.5);
        Line(c, Arc(24, C, 15, -0.85, 0.85), 3.5);
    } else {
        Line(c, {{30, 17}, {42, 31}}, 4);
        Line(c, {{42, 17}, {30, 31}}, 4);
    }
    return c;
}

Canvas Globe() {
    Canvas c = NewSprite(48, 48);
    Path outer;
    outer.AddCircle(C, C, 17);
    c.Stroke(outer, 3.2, INK);
    Path meridian;
    meridian.AddEllipse(C, C, 7.5, 17);
    c.Stroke(meridian, 2.6, INK);
    Line(c, {{C, 7}, {C, 41}}, 2.6);
    Line(c, {{7.5, C}, {40.5, C}}, 2.6);
    // Two large circles supply the curved parallels. Their arcs end just inside the outline, close
    // to the height of the equator, and bow to y 29 and 19 in the middle.
    Line(c, Arc(C, 2, 27, 0.93, M_PI - 0.93), 2.4);
    Line(c, Arc(C, 46, 27, -0.93, -M_PI + 0.93), 2.4);
    return c;
}

Canvas Letter(const char* text) {
    Canvas c = NewSprite(48, 48);
    Path ring;
    ring.AddCircle(C, C, 18).AddCircle(C, C, 14.8, true);
    c.Fill(ring, INK);
    c.Fill(Fonts::Get().sansBold->Centred(text, 18, C, C), INK);
    return c;
}

Canvas Lock() {
    Canvas c = NewSprite(48, 48);
    // The half circle runs over the top from x 15 to 33. The two short lines carry it down to 23,
    // one unit into the body, so no gap shows.
    Line(c, Arc(C, 19, 9, M_PI, 2 * M_PI), 4.5);
    Line(c, {{15, 19}, {15, 23}}, 4.5);
    Line(c, {{33, 19}, {33, 23}}, 4.5);
    Path body;
    body.AddRoundRect(10, 22, 28, 21, 4);
    body.AddCircle(C, 30.5, 3, true).AddRect(22.8, 31, 2.4, 7, true);
    c.Fill(body, INK);
    return c;
}

Canvas Check() {
    Canvas c = NewSprite(48, 48);
    Line(c, {{9, 25}, {19, 35}, {39, 13}}, 6);
    return c;
}

Canvas Trophy() {
    Canvas c = NewSprite(48, 48);
    Path cup;
    cup.MoveTo(13, 7)
        .LineTo(35, 7)
        .LineTo(35, 17)
        .CubicTo(35, 25, 30, 29, 24, 29)
        .CubicTo(18, 29, 13, 25, 13, 17)
        .Close();
    cup.AddRect(21.5, 28, 5, 7).AddRoundRect(15, 35, 18, 4.5, 1.5).AddRoundRect(12, 39.5, 24, 4, 1.5);
    c.Fill(cup, INK);
    // Half circles centred on the cup's sides, x 13 and 35, give handles that bow outwards.
    Line(c, Arc(13, 15, 6, M_PI * 0.5, M_PI * 1.5), 3);
    Line(c, Arc(35, 15, 6, -M_PI * 0.5, M_PI * 0.5), 3);
    return c;
}

Canvas Play() {
    Canvas c = NewSprite(48, 48);
    Path p;
    p.AddPolygon({{15, 9}, {39, 24}, {15, 39}});
    c.Fill(p, INK);
    return c;
}

Canvas Share() {
    Canvas c = NewSprite(48, 48);
    Line(c, {{35, 12}, {13, 24}, {35, 36}}, 3.5);
    Path dots;
    dots.AddCircle(35, 12, 6).AddCircle(13, 24, 6).AddCircle(35, 36, 6);
    c.Fill(dots, INK);
    return c;
}

Canvas StarIcon() {
    Canvas c = NewSprite(48, 48);
    Path p;
    p.AddStar(C, 25.5, 19, 8, 5);
    c.Fill(p, INK);
    return c;
}

Canvas User() {
    Canvas c = NewSprite(48, 48);
    Path p;
    p.AddCircle(C, 16, 8.5);
    // Starts a second outline in the same path. The shoulders begin at 27, 2.5 units below the
    // head, so the two stay separate shapes.
    p.MoveTo(8, 42).CubicTo(8, 32, 15, 27, 24, 27).CubicTo(33, 27, 40, 32, 40, 42).Close();
    c.Fill(p, INK);
    return c;
}

Canvas Menu() {
    Canvas c = NewSprite(48, 48);
    for (double y : {13.0, 24.0, 35.0}) {
        Line(c, {{10, y}, {38, y}}, 4.5);
    }
    return c;
}

} // namespace

// Some drawings serve several names through their arguments: Chevron gives the back and arrow
// icons, Speaker the sound pair, and Letter the info and help signs.
std::vector<Sprite> UiIconSprites() {
    std::vector<Sprite> s;
    s.push_back({"Icon_Options", Gear()});
    s.push_back({"Icon_Theme", Palette()});
    s.push_back({"Icon_NewGame", NewGame()});
    s.push_back({"Icon_Hint", Bulb()});
    s.push_back({"Icon_Undo", Undo()});
    s.push_back({"Icon_Restart", Restart()});
    s.push_back({"Icon_Daily", Calendar()});
    s.push_back({"Icon_Stats", Stats()});
    s.push_back({"Icon_Close", Close()});
    s.push_back({"Icon_Back", Chevron(true, true)});
    s.push_back({"Icon_Arrow_Left", Chevron(true, false)});
    s.push_back({"Icon_Arrow_Right", Chevron(false, false)});
    s.push_back({"Icon_Sound_On", Speaker(true)});
    s.push_back({"Icon_Sound_Off", Speaker(false)});
    s.push_back({"Icon_Language", Globe()});
    s.push_back({"Icon_Info", Letter("i")});
    s.push_back({"Icon_Help", Letter("?")});
    s.push_back({"Icon_Lock", Lock()});
    s.push_back({"Icon_Check", Check()});
    s.push_back({"Icon_Trophy", Trophy()});
    s.push_back({"Icon_Play", Play()});
    s.push_back({"Icon_Share", Share()});
    s.push_back({"Icon_Star", StarIcon()});
    s.push_back({"Icon_User", User()});
    s.push_back({"Icon_Menu", Menu()});
    return s;
}

} // namespace assetgen
