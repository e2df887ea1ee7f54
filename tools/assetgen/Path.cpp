// Path building, transforms and curve flattening.
#include "Path.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Cubic approximation of a quarter circle.
constexpr double KAPPA = 0.5522847498307936;

double Dist(Vec2 a, Vec2 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The step count grows with the square root of length over tolerance, since halving a chord cuts
// its error to about a quarter. Length 100 at tolerance 0.25 gives sqrt(400) * 1.2 = 24 steps. The
// floor on tolerance avoids dividing by zero, and the clamp bounds the cost of huge curves.
int StepsFor(double controlLength, double tolerance) {
    int n = static_cast<int>(std::ceil(std::sqrt(controlLength / std::max(tolerance, 1e-3)) * 1.2));
    return std::clamp(n, 2, 96);
}

} // namespace

Affine Affine::Rotate(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Affine Affine::RotateAbout(double radians, double cx, double cy) {
    // Moves the centre to the origin, rotates there and moves it back; the order matters because
    // Then applies its argument second.
    return Translate(-cx, -cy).Then(Rotate(radians)).Then(Translate(cx, cy));
}

// Multiplies the matrices as n times this, so a point goes through this transform first. Swapping
// the operands would change the result for most pairs, such as a rotation and a translation.
Affine Affine::Then(const Affine& n) const {
    return {n.a * a + n.c * b, n.b * a + n.d * b,       n.a * c + n.c * d,
            n.b * c + n.d * d, n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
}

// Inverts the 2x2 part, then sends the old translation through it with the sign flipped. The
// determinant must not be zero: a transform that flattens the plane to a line has no inverse.
Affine Affine::Inverse() const {
    double det = a * d - b * c;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

double Affine::LengthScale() const {
    // The determinant is the area factor, so its root is a length factor: Scale(2, 8) gives
    // sqrt(16) = 4. The absolute value lets mirrored transforms work.
    return std::sqrt(std::abs(a * d - b * c));
}

Path& Path::MoveTo(double x, double y) {
    segments.push_back({Kind::Move, {{x, y}, {}, {}}});
    return *this;
}

Path& Path::LineTo(double x, double y) {
    segments.push_back({Kind::Line, {{x, y}, {}, {}}});
    return *this;
}

Path& Path::QuadTo(double cx, double cy, double x, double y) {
    // Control points come first and the end point last, so the end is p[0] for a line, p[1] for a
    // quad and p[2] for a cubic. Flatten relies on this layout.
    segments.push_back({Kind::Quad, {{cx, cy}, {x, y}, {}}});
    return *this;
}

Path& Path::CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    segments.push_back({Kind::Cubic, {{c1x, c1y}, {c2x, c2y}, {x, y}}});
    return *this;
}

Path& Path::Close() {
    segments.push_back({Kind::Close, {}});
    return *this;
}

Path& Path::AddRect(double x, double y, double w, double h, bool reverse) {
    Polygon p{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    return AddPolygon(p, reverse);
}

Path& Path::AddRoundRect(double x, double y, double w, double h, double r, bool reverse) {
    // A radius above half the shorter side would make opposite corners overlap, so it is cut: a 40
    // by 10 box with r = 8 gets r = 5.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
        return AddRect(x, y, w, h, reverse);
    }
    // Distance from the box corner to each control point. With r = 10 it is about 4.48, which puts
    // the control point 5.52 along from the start of the arc.
    double k = r * (1 - KAPPA);
    Path p;
    p.MoveTo(x + r, y).LineTo(x + w - r, y).CubicTo(x + w - k, y, x + w, y + k, x + w, y + r);
    p.LineTo(x + w, y + h - r).CubicTo(x + w, y + h - k, x + w - k, y + h, x + w - r, y + h);
    p.LineTo(x + r, y + h).CubicTo(x + k, y + h, x, y + h - k, x, y + h - r);
    p.LineTo(x, y + r).CubicTo(x, y + k, x + k, y, x + r, y).Close();
    if (reverse) {
        // Mirrors the shape about its own horizontal middle line: y becomes y + h and the reverse.
        // The outline stays the same but its direction flips.
        p = p.Transformed({1, 0, 0, -1, 0, 2 * y + h});
    }
    return Append(p);
}

Path& Path::AddEllipse(double cx, double cy, double rx, double ry, bool reverse) {
    // Negating the vertical terms visits the bottom and top quarters in the opposite order, which
    // reverses the direction without moving the outline.
    double s = reverse ? -1 : 1;
    double kx = rx * KAPPA, ky = ry * KAPPA * s;
    double ty = ry * s;
    MoveTo(cx + rx, cy);
    CubicTo(cx + rx, cy + ky, cx + kx, cy + ty, cx, cy + ty);
    CubicTo(cx - kx, cy + ty, cx - rx, cy + ky, cx - rx, cy);
    CubicTo(cx - rx, cy - ky, cx - kx, cy - ty, cx, cy - ty);
    CubicTo(cx + kx, cy - ty, cx + rx, cy - ky, cx + rx, cy);
    return Close();
}

Path& Path::AddPolygon(const Polygon& points, bool reverse) {
    if (points.empty()) {
        return *this;
    }
    Polygon p = points;
    if (reverse) {
        std::reverse(p.begin(), p.end());
    }
    MoveTo(p[0].x, p[0].y);
    for (size_t i = 1; i < p.size(); ++i) {
        LineTo(p[i].x, p[i].y);
    }
    return Close();
}

Path& Path::AddStar(double cx, double cy, double outer, double inner, int points) {
    Polygon p;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up, as y grows downwards, and alternates outer and inner corners. Five
        // points give ten corners, 36 degrees apart.
        double a = -M_PI / 2 + i * M_PI / points;
        double r = i % 2 == 0 ? outer : inner;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return AddPolygon(p);
}

Path& Path::Append(const Path& other) {
    segments.insert(segments.end(), other.segments.begin(), other.segments.end());
    return *this;
}

Path Path::Transformed(const Affine& m) const {
    Path out = *this;
    for (auto& s : out.segments) {
        // Moving the control points by an affine transform moves the whole curve exactly. Unused
        // slots are changed too, but the segment kind decides which are read.
        for (auto& p : s.p) {
            p = m.Apply(p);
        }
    }
    return out;
}

std::vector<Polygon> Path::Flatten(double tolerance, std::vector<bool>* closed) const {
    std::vector<Polygon> out;
    std::vector<bool> shut;
    Vec2 cur{};
    // Gives the polygon being built, starting one at the current point when drawing begins without
    // a MoveTo.
    auto current = [&]() -> Polygon& {
        if (out.empty()) {
            out.push_back({cur});
            shut.push_back(false);
        }
        return out.back();
    };
    for (const auto& s : segments) {
        switch (s.kind) {
        case Kind::Move:
            cur = s.p[0];
            out.push_back({cur});
            shut.push_back(false);
            break;
        case Kind::Line:
            current().push_back(s.p[0]);
            cur = s.p[0];
            break;
        case Kind::Quad: {
            Polygon& poly = current();
            int n = StepsFor(Dist(cur, s.p[0]) + Dist(s.p[0], s.p[1]), tolerance);
            // Starts at 1 because the curve's start is already in the polygon. At i = n, u is 0,
            // so the last point is the exact end point; cur must stay unchanged until the loop is
            // done.
            for (int i = 1; i <= n; ++i) {
                double t = double(i) / n, u = 1 - t;
                poly.push_back({u * u * cur.x + 2 * u * t * s.p[0].x + t * t * s.p[1].x,
                                u * u * cur.y + 2 * u * t * s.p[0].y + t * t * s.p[1].y});
            }
            cur = s.p[1];
            break;
        }
        case Kind::Cubic: {
            Polygon& poly = current();
            int n = StepsFor(Dist(cur, s.p[0]) + Dist(s.p[0], s.p[1]) + Dist(s.p[1], s.p[2]), tolerance);
            for (int i = 1; i <= n; ++i) {
                double t = double(i) / n, u = 1 - t;
                double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
                poly.push_back({w0 * cur.x + w1 * s.p[0].x + w2 * s.p[1].x + w3 * s.p[2].x,
                                w0 * cur.y + w1 * s.p[0].y + w2 * s.p[1].y + w3 * s.p[2].y});
            }
            cur = s.p[2];
            break;
        }
        case Kind::Close:
            if (!out.empty() && !out.back().empty()) {
                // Closing returns the pen to the subpath's start. The first point is not repeated
                // in the polygon; the flag alone records the closing edge.
                cur = out.back().front();
                shut.back() = true;
            }
            break;
        }
    }
    std::vector<Polygon> kept;
    for (size_t i = 0; i < out.size(); ++i) {
        // A lone MoveTo leaves one point and no edge, so it is dropped. Its flag is skipped with
        // it, which keeps closed in step with the result; flags are appended, so pass an empty
        // vector.
        if (out[i].size() >= 2) {
            kept.push_back(std::move(out[i]));
            if (closed) {
                closed->push_back(shut[i]);
            }
        }
    }
    return kept;
}

Bounds Path::GetBounds() const {
    // Starts inside out so that the first point replaces all four limits. If no point arrives, x0
    // stays above x1 and an all-zero box is returned.
    Bounds b{1e300, 1e300, -1e300, -1e300};
    for (const auto& poly : Flatten(0.05)) {
        for (auto p : poly) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
    }
    if (b.x0 > b.x1) {
        return {};
    }
    return b;
}

Path PolylinePath(const Polygon& points, bool closed) {
    Path p;
    if (points.empty()) {
        return p;
    }
    p.MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) {
        p.LineTo(points[i].x, points[i].y);
    }
    if (closed) {
        p.Close();
    }
    return p;
}

} // namespace assetgen
