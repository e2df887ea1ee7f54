// Vector paths (lines, quadratic and cubic curves), affine transforms and flattening to polygons.
#pragma once

#include <vector>

namespace assetgen {

struct Vec2 {
    double x = 0, y = 0;
};

// x' = a*x + c*y + e, y' = b*x + d*y + f. Coordinates grow right and down, as in the images.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine Translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Scale(double s) { return Scale(s, s); }
    static Affine Rotate(double radians);
    // Rotation by radians about the point (cx, cy).
    static Affine RotateAbout(double radians, double cx, double cy);
    // This transform followed by next.
    Affine Then(const Affine& next) const;
    Affine Inverse() const;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The factor by which the transform scales lengths on average.
    double LengthScale() const;
};

struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
};

using Polygon = std::vector<Vec2>;

// Shapes built by the Add* helpers run clockwise on screen; pass reverse = true to cut a hole
// under the non-zero fill rule.
class Path {
  public:
    Path& MoveTo(double x, double y);
    Path& LineTo(double x, double y);
    Path& QuadTo(double cx, double cy, double x, double y);
    Path& CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    Path& Close();

    Path& AddRect(double x, double y, double w, double h, bool reverse = false);
    Path& AddRoundRect(double x, double y, double w, double h, double r, bool reverse = false);
    Path& AddEllipse(double cx, double cy, double rx, double ry, bool reverse = false);
    Path& AddCircle(double cx, double cy, double r, bool reverse = false) {
        return AddEllipse(cx, cy, r, r, reverse);
    }
    Path& AddPolygon(const Polygon& points, bool reverse = false);
    // A regular star with the given number of points, the first pointing up.
    Path& AddStar(double cx, double cy, double outer, double inner, int points);
    Path& Append(const Path& other);

    Path Transformed(const Affine& m) const;
    // Polygons whose edges stay within tolerance of the curves; closed, when given, receives
    // for each polygon whether its subpath was closed (fills treat every polygon as closed).
    std::vector<Polygon> Flatten(double tolerance, std::vector<bool>* closed = nullptr) const;
    // Bounds of the flattened outline.
    Bounds GetBounds() const;
    bool Empty() const { return segments.empty(); }

  private:
    enum class Kind { Move, Line, Quad, Cubic, Close };
    struct Segment {
        Kind kind;
        Vec2 p[3];
    };
    std::vector<Segment> segments;
};

// A path along the given points, optionally closed, for stroking.
Path PolylinePath(const Polygon& points, bool closed);

} // namespace assetgen
