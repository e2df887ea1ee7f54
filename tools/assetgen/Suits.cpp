// Suit outlines drawn on a unit box (height 1, centred on the origin, y down).
#include "Suits.h"

namespace assetgen {

namespace {

// Builds the suit symbols and the crown as vector outlines. The unit functions draw in a box about
// 1 high round the origin, and SuitPath picks one, scales it and moves it into place. SuitAspect
// repeats the outlines' widths as constants, so moving an outline's side points needs a matching
// change there. CrownPath and CrownTipX use one tip formula, which lets callers put ornaments
// exactly on the points.
Path UnitHeart() {
    Path p;
    p.MoveTo(0, -0.29);
    p.CubicTo(0.05, -0.45, 0.15, -0.5, 0.27, -0.5);
    p.CubicTo(0.42, -0.5, 0.53, -0.38, 0.53, -0.21);
    p.CubicTo(0.53, 0.04, 0.21, 0.24, 0, 0.5);
    p.CubicTo(-0.21, 0.24, -0.53, 0.04, -0.53, -0.21);
    p.CubicTo(-0.53, -0.38, -0.42, -0.5, -0.27, -0.5);
    p.CubicTo(-0.15, -0.5, -0.05, -0.45, 0, -0.29);
    return p.Close();
}

Path UnitDiamond() {
    Path p;
    // A touch taller than the box: its thin shape otherwise looks smaller than the other suits.
    p.MoveTo(0, -0.54);
    p.QuadTo(0.21, -0.2, 0.42, 0);
    p.QuadTo(0.21, 0.2, 0, 0.54);
    p.QuadTo(-0.21, 0.2, -0.42, 0);
    p.QuadTo(-0.21, -0.2, 0, -0.54);
    return p.Close();
}

// The flared foot shared by spade and club.
Path Stem(double top) {
    Path p;
    p.MoveTo(0.035, top);
    p.QuadTo(0.05, 0.42, 0.22, 0.5);
    p.LineTo(-0.22, 0.5);
    p.QuadTo(-0.05, 0.42, -0.035, top);
    return p.Close();
}

Path UnitSpade() {
    Path p;
    p.MoveTo(0, -0.5);
    p.CubicTo(0.16, -0.3, 0.5, -0.12, 0.5, 0.1);
    p.CubicTo(0.5, 0.26, 0.39, 0.35, 0.26, 0.35);
    p.CubicTo(0.15, 0.35, 0.06, 0.3, 0, 0.2);
    p.CubicTo(-0.06, 0.3, -0.15, 0.35, -0.26, 0.35);
    p.CubicTo(-0.39, 0.35, -0.5, 0.26, -0.5, 0.1);
    p.CubicTo(-0.5, -0.12, -0.16, -0.3, 0, -0.5);
    p.Close();
    // The stem starts at 0.12, above the notch at 0.2, so the two shapes overlap and no gap opens
    // between them.
    return p.Append(Stem(0.12));
}

Path UnitClub() {
    Path p;
    // With this radius the top circle just touches the side ones, whose centres lie about 0.43
    // away. The side circles keep a gap of 0.07, which the polygon below bridges.
    constexpr double R = 0.215;
    p.AddCircle(0, -0.285, R);
    p.AddCircle(-0.25, 0.065, R);
    p.AddCircle(0.25, 0.065, R);
    p.AddPolygon({{0, -0.2}, {0.16, 0.08}, {0, 0.2}, {-0.16, 0.08}});
    return p.Append(Stem(0.05));
}

} // namespace

Path SuitPath(int suit, double cx, double cy, double height, bool flipped) {
    Path unit;
    switch (suit) {
    case DIAMONDS:
        unit = UnitDiamond();
        break;
    case HEARTS:
        unit = UnitHeart();
        break;
    case SPADES:
        unit = UnitSpade();
        break;
    default:
        unit = UnitClub();
        break;
    }
    // Scaling comes before the move, so the symbol grows round its own centre. With the mirror
    // below, a flip amounts to a half turn about (cx, cy).
    Affine m = Affine::Scale(height, flipped ? -height : height).Then(Affine::Translate(cx, cy));
    Path out = unit.Transformed(m);
    if (flipped) {
        // A mirror turns the outline's direction; turn it back so fills stay consistent.
        out = out.Transformed(
            Affine::Translate(-cx, 0).Then(Affine::Scale(-1, 1)).Then(Affine::Translate(cx, 0)));
    }
    return out;
}

double SuitAspect(int suit) {
    switch (suit) {
    case DIAMONDS:
        return 0.84;
    case HEARTS:
        return 1.06;
    case SPADES:
        return 1.0;
    default:
        return 0.93;
    }
}

// The 0.04 term pulls the outer tips inwards and fades to nothing at the middle. With cx 28, width
// 46 and 5 points, tips 0, 2 and 4 land at 6.84, 28 and 49.16. A single point sits at the centre,
// which also avoids dividing by zero.
double CrownTipX(double cx, double width, int points, int i) {
    double t = points == 1 ? 0.5 : double(i) / (points - 1);
    return cx - width / 2 + width * 0.04 * (1 - 2 * t) + width * t;
}

Path CrownPath(double cx, double bottom, double width, double height, int points) {
    double left = cx - width / 2, inset = width * 0.04;
    Path p;
    p.MoveTo(left + inset, bottom);
    for (int i = 0; i < points; ++i) {
        double t = points == 1 ? 0.5 : double(i) / (points - 1);
        p.LineTo(CrownTipX(cx, width, points, i), bottom - height);
        if (i + 1 < points) {
            double next = points == 1 ? 0.5 : double(i + 1) / (points - 1);
            p.LineTo(left + width * (t + next) / 2, bottom - height * 0.45);
        }
    }
    p.LineTo(left + width - inset, bottom);
    return p.Close();
}

std::string RankLabel(int rank) {
    switch (rank) {
    case 1:
        return "A";
    case 11:
        return "J";
    case 12:
        return "Q";
    case 13:
        return "K";
    default:
        return std::to_string(rank);
    }
}

} // namespace assetgen
