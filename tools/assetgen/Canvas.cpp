// Canvas drawing: a sub-scanline coverage rasteriser, distance-based strokes and compositing.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Vertical samples per pixel row; horizontal coverage is exact.
constexpr int SUBROWS = 16;
// In canvas pixels, because FillMask and StrokeMask transform a path before flattening it.
constexpr double FLATTEN_TOLERANCE = 0.1;

// Stored with y0 < y1; dir keeps the original direction, 1 when y increased along the polygon and
// -1 when it decreased.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

float Clamp01(double v) {
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

// Clamping t to the segment gives strokes round ends and joins. A segment of zero length is
// measured as the point a, so it draws a dot.
double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Joins each polygon's last point to its first, and sets b to the box around all points. With no
// points b stays inverted, so the caller checks for empty edges before using it.
std::vector<Edge> BuildEdges(const std::vector<Polygon>& polygons, Bounds& b) {
    std::vector<Edge> edges;
    b = {1e300, 1e300, -1e300, -1e300};
    for (const auto& poly : polygons) {
        for (size_t i = 0; i < poly.size(); ++i) {
            Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            b.x0 = std::min(b.x0, p.x);
            b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.y1 = std::max(b.y1, p.y);
            // Horizontal edges cross no sample line and would divide by zero in the crossing
            // formula, but their points still count towards the bounds.
            if (p.y == q.y) {
                continue;
            }
            if (p.y < q.y) {
                edges.push_back({p.x, p.y, q.x, q.y, 1});
            } else {
                edges.push_back({q.x, q.y, p.x, p.y, -1});
            }
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& e) { return a.y0 < e.y0; });
    return edges;
}

// Accumulates one sub-row span [xa, xb) into a row of coverage.
void AddSpan(std::vector<float>& acc, std::vector<float>& delta, double xa, double xb, int width) {
    constexpr float WEIGHT = 1.f / SUBROWS;
    // After the clamp xb may equal width, which is why both rows need width + 1 entries.
    xa = std::clamp(xa, 0.0, double(width));
    xb = std::clamp(xb, 0.0, double(width));
    if (xb <= xa) {
        return;
    }
    int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
    if (ia == ib) {
        acc[ia] += static_cast<float>(xb - xa) * WEIGHT;
        return;
    }
    // A span from 1.25 to 4.5 adds 0.75 to cell 1 and 0.5 to cell 4, and marks cells 2 and 3 as
    // full through delta, +1 at 2 and -1 at 4, each times WEIGHT. The running sum in
    // RasterizePolygons spreads those marks, so a long span costs no more than a short one.
    acc[ia] += static_cast<float>(ia + 1 - xa) * WEIGHT;
    acc[ib] += static_cast<float>(xb - ib) * WEIGHT;
    delta[ia + 1] += WEIGHT;
    delta[ib] -= WEIGHT;
}

} // namespace

Rgba Hex(std::uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
}

// Blends alpha too and doesn't clamp k: 0 gives f, 1 gives t, and values beyond extrapolate.
Rgba Mix(Rgba f, Rgba t, double k) {
    float u = static_cast<float>(k), v = 1.f - u;
    return {f.r * v + t.r * u, f.g * v + t.g * u, f.b * v + t.b * u, f.a * v + t.a * u};
}

Rgba WithAlpha(Rgba c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}
// Puts c's alpha back, since Mix also moves it towards the opaque white.
Rgba Lighter(Rgba c, double t) {
    return WithAlpha(Mix(c, {1, 1, 1, 1}, t), c.a);
}
Rgba Darker(Rgba c, double t) {
    return WithAlpha(Mix(c, {0, 0, 0, 1}, t), c.a);
}

// Takes canvas coordinates and returns 0 outside the box, so masks with different boxes can be
// combined.
float Mask::At(int x, int y) const {
    x -= x0;
    y -= y0;
    if (x < 0 || y < 0 || x >= w || y >= h) {
        return 0.f;
    }
    return cov[size_t(y) * w + x];
}

// Sweeps down the rows with a list of active edges, finds their crossings on each sub-row and adds
// the spans between them as coverage. The mask covers just the shape's box, cut to the clip size.
Mask RasterizePolygons(const std::vector<Polygon>& polygons, int clipW, int clipH, FillRule rule) {
    Bounds b;
    std::vector<Edge> edges = BuildEdges(polygons, b);
    Mask m;
    if (edges.empty()) {
        return m;
    }
    m.x0 = std::max(0, int(std::floor(b.x0)));
    m.y0 = std::max(0, int(std::floor(b.y0)));
    int x1 = std::min(clipW, int(std::ceil(b.x1)) + 1), y1 = std::min(clipH, int(std::ceil(b.y1)) + 1);
    if (x1 <= m.x0 || y1 <= m.y0) {
        return Mask{};
    }
    m.w = x1 - m.x0;
    m.h = y1 - m.y0;
    m.cov.assign(size_t(m.w) * m.h, 0.f);
    std::vector<float> acc(m.w + 1), delta(m.w + 1);
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int y = m.y0; y < y1; ++y) {
        // Edges are sorted by their top, so next only moves forward. The first row also takes in
        // edges that start above the clip.
        while (next < edges.size() && edges[next].y0 < y + 1) {
            active.push_back(&edges[next++]);
        }
        // Has to come after the additions, because an edge lying wholly above the first row is
        // added there and must go again.
        std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
        std::fill(acc.begin(), acc.end(), 0.f);
        std::fill(delta.begin(), delta.end(), 0.f);
        for (int s = 0; s < SUBROWS; ++s) {
            double sy = y + (s + 0.5) / SUBROWS;
            crossings.clear();
            for (const Edge* e : active) {
                // The top is included and the bottom is not, so a vertex shared by two stacked
                // edges counts as one crossing.
                if (sy >= e->y0 && sy < e->y1) {
                    double x = e->x0 + (sy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
                    crossings.push_back({x - m.x0, e->dir});
                }
            }
            std::sort(crossings.begin(), crossings.end());
            int wind = 0;
            double start = 0;
            for (auto [x, dir] : crossings) {
                // Two overlapping shapes of the same direction wind 1, 2, 1, 0: NonZero fills a
                // single span from first to last crossing, while the other rule leaves the overlap
                // empty.
                bool was = rule == FillRule::NonZero ? wind != 0 : (wind & 1) != 0;
                wind += dir;
                bool is = rule == FillRule::NonZero ? wind != 0 : (wind & 1) != 0;
                if (!was && is) {
                    start = x;
                } else if (was && !is) {
                    AddSpan(acc, delta, start, x, m.w);
                }
            }
        }
        float run = 0;
        float* row = &m.cov[size_t(y - m.y0) * m.w];
        for (int x = 0; x < m.w; ++x) {
            run += delta[x];
            // The min absorbs rounding, as sixteen added weights may end slightly above 1.
            row[x] = std::min(1.f, acc[x] + run);
        }
    }
    return m;
}

// Coverage comes from the distance between a pixel's centre and the nearest segment, with hw being
// half the width in pixels. closed needs one entry for each polygon, and no polygon may be empty.
Mask StrokePolygons(const std::vector<Polygon>& polygons, const std::vector<bool>& closed, double hw,
                    int clipW, int clipH) {
    Bounds b{1e300, 1e300, -1e300, -1e300};
    for (const auto& poly : polygons) {
        for (auto p : poly) {
            b.x0 = std::min(b.x0, p.x);
            b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.y1 = std::max(b.y1, p.y);
        }
    }
    Mask m;
    if (polygons.empty()) {
        return m;
    }
    // Coverage reaches 0 at hw + 0.5, so this margin holds the whole soft edge.
    double pad = hw + 1;
    m.x0 = std::max(0, int(std::floor(b.x0 - pad)));
    m.y0 = std::max(0, int(std::floor(b.y0 - pad)));
    int x1 = std::min(clipW, int(std::ceil(b.x1 + pad)) + 1),
        y1 = std::min(clipH, int(std::ceil(b.y1 + pad)) + 1);
    if (x1 <= m.x0 || y1 <= m.y0) {
        return Mask{};
    }
    m.w = x1 - m.x0;
    m.h = y1 - m.y0;
    m.cov.assign(size_t(m.w) * m.h, 0.f);
    for (size_t k = 0; k < polygons.size(); ++k) {
        const Polygon& poly = polygons[k];
        // An open polygon leaves out the segment from its last point back to its first.
        size_t n = closed[k] ? poly.size() : poly.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = poly[i], c = poly[(i + 1) % poly.size()];
            int sx0 = std::max(m.x0, int(std::floor(std::min(a.x, c.x) - pad)));
            int sx1 = std::min(x1, int(std::ceil(std::max(a.x, c.x) + pad)));
            int sy0 = std::max(m.y0, int(std::floor(std::min(a.y, c.y) - pad)));
            int sy1 = std::min(y1, int(std::ceil(std::max(a.y, c.y) + pad)));
            for (int y = sy0; y < sy1; ++y) {
                for (int x = sx0; x < sx1; ++x) {
                    double d = SegmentDistance({x + 0.5, y + 0.5}, a, c);
                    // The edge fades over one pixel: for hw = 1, distances of 0.5, 1 and 1.5 give
                    // 1, 0.5 and 0.
                    float v = Clamp01(hw + 0.5 - d);
                    float& cell = m.cov[size_t(y - m.y0) * m.w + (x - m.x0)];
                    // Keeps the larger value, so joints and crossings of a translucent stroke
                    // don't get darker.
                    cell = std::max(cell, v);
                }
            }
        }
    }
    return m;
}

// Three box blurs in each direction come close to a Gaussian. Each spreads the mask by radius,
// hence the growth of 3 * radius on every side; the box may then start at negative coordinates,
// which painting clips.
Mask Blur(const Mask& src, int radius) {
    if (radius <= 0 || src.w == 0) {
        return src;
    }
    int grow = 3 * radius;
    Mask m{src.x0 - grow, src.y0 - grow, src.w + 2 * grow, src.h + 2 * grow, {}};
    m.cov.assign(size_t(m.w) * m.h, 0.f);
    for (int y = 0; y < src.h; ++y) {
        std::copy_n(&src.cov[size_t(y) * src.w], src.w, &m.cov[size_t(y + grow) * m.w + grow]);
    }
    std::vector<float> line;
    auto pass = [&](int count, int length, auto index) {
        line.resize(length);
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j) {
                // Works from a copy, since the window still needs original values at places
                // already overwritten.
                line[j] = m.cov[index(i, j)];
            }
            double sum = 0;
            for (int j = -radius; j <= radius; ++j) {
                sum += j >= 0 && j < length ? line[j] : 0;
            }
            for (int j = 0; j < length; ++j) {
                // sum holds the cells from j - radius to j + radius. It is divided by the full
                // window even near the ends, where cells outside count as 0, so the mask fades out
                // there.
                m.cov[index(i, j)] = static_cast<float>(sum / (2 * radius + 1));
                int add = j + radius + 1, drop = j - radius;
                sum += (add < length ? line[add] : 0) - (drop >= 0 ? line[drop] : 0);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(m.h, m.w, [&](int i, int j) { return size_t(i) * m.w + j; });
        pass(m.w, m.h, [&](int i, int j) { return size_t(j) * m.w + i; });
    }
    return m;
}

// Keeps a's box and lines the two up by canvas position; where b has no coverage a is unchanged.
Mask Subtract(const Mask& a, const Mask& b) {
    Mask m = a;
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            float& c = m.cov[size_t(y) * m.w + x];
            c = std::max(0.f, c - b.At(x + m.x0, y + m.y0));
        }
    }
    return m;
}

// Holds four floats per pixel, with colour premultiplied by alpha; all zeros means fully
// transparent.
Canvas::Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0.f) {}

void Canvas::Clear(Rgba c) {
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r * c.a;
        px[i + 1] = c.g * c.a;
        px[i + 2] = c.b * c.a;
        px[i + 3] = c.a;
    }
}

// Puts a straight-alpha colour over the premultiplied pixel. White at half coverage over opaque
// black gives 0.5 in each channel and an alpha of 0.5 + 1 * 0.5 = 1. Positions outside the canvas
// are ignored, so callers needn't clip.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h) {
        return;
    }
    float a = c.a * coverage;
    if (a <= 0) {
        return;
    }
    float* p = &px[(size_t(y) * w + x) * 4];
    float k = 1 - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
}

Mask Canvas::FillMask(const Path& path, FillRule rule) const {
    return RasterizePolygons(path.Transformed(xf).Flatten(FLATTEN_TOLERANCE), w, h, rule);
}

Mask Canvas::StrokeMask(const Path& path, double width) const {
    std::vector<bool> closed;
    auto polys = path.Transformed(xf).Flatten(FLATTEN_TOLERANCE, &closed);
    // The path is already in pixels, so the width is scaled by the transform as well, then halved.
    return StrokePolygons(polys, closed, width * xf.LengthScale() / 2, w, h);
}

void Canvas::Fill(const Path& path, Rgba color, FillRule rule) {
    PaintMask(FillMask(path, rule), color);
}

void Canvas::Fill(const Path& path, const Paint& paint, FillRule rule, int supersample) {
    PaintMask(FillMask(path, rule), paint, supersample);
}

void Canvas::Stroke(const Path& path, double width, Rgba color) {
    PaintMask(StrokeMask(path, width), color);
}

void Canvas::Stroke(const Path& path, double width, const Paint& paint) {
    PaintMask(StrokeMask(path, width), paint, 1);
}

void Canvas::PaintMask(const Mask& m, Rgba color) {
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            Blend(x + m.x0, y + m.y0, color, m.cov[size_t(y) * m.w + x]);
        }
    }
}

// Maps the pixel back through inv, so a paint sees the coordinates the path was drawn in, whatever
// the canvas transform.
Rgba Canvas::SamplePaint(const Paint& paint, const Affine& inv, int x, int y, int ss) const {
    if (ss <= 1) {
        Vec2 p = inv.Apply({x + 0.5, y + 0.5});
        return paint(p.x, p.y);
    }
    double r = 0, g = 0, b = 0, a = 0;
    for (int j = 0; j < ss; ++j) {
        for (int i = 0; i < ss; ++i) {
            Vec2 p = inv.Apply({x + (i + 0.5) / ss, y + (j + 0.5) / ss});
            Rgba c = paint(p.x, p.y);
            // Weights colour by alpha, so transparent samples don't tint the result; dividing by a
            // afterwards gives straight colour again.
            r += c.r * c.a;
            g += c.g * c.a;
            b += c.b * c.a;
            a += c.a;
        }
    }
    if (a <= 0) {
        return {};
    }
    return {float(r / a), float(g / a), float(b / a), float(a / (ss * ss))};
}

void Canvas::PaintMask(const Mask& m, const Paint& paint, int supersample) {
    Affine inv = xf.Inverse();
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            float c = m.cov[size_t(y) * m.w + x];
            int cx = x + m.x0, cy = y + m.y0;
            // Checked before sampling, so paint isn't run for pixels that Blend would discard,
            // such as those of a blurred mask beyond the canvas.
            if (c > 0 && cx >= 0 && cy >= 0 && cx < w && cy < h) {
                Blend(cx, cy, SamplePaint(paint, inv, cx, cy, supersample), c);
            }
        }
    }
}

Rgba Canvas::Bilinear(double x, double y) const {
    // Pixel centres lie at halves: x = 10.5 becomes 10 and reads column 10 with full weight.
    x -= 0.5;
    y -= 0.5;
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    float acc[4] = {0, 0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            int sx = ix + i, sy = iy + j;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                // A missing neighbour's weight isn't shared out among the others, so alpha falls
                // off softly at the image's border.
                continue;
            }
            float k = float((i ? fx : 1 - fx) * (j ? fy : 1 - fy));
            const float* p = &px[(size_t(sy) * w + sx) * 4];
            for (int c = 0; c < 4; ++c) {
                acc[c] += p[c] * k;
            }
        }
    }
    if (acc[3] <= 0) {
        return {};
    }
    return {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3]};
}

// Walks the target pixels in the transformed image's box and looks each one up in the source,
// which leaves no holes when enlarging or rotating. Where the source isn't reached, Bilinear
// returns transparent and Blend does nothing.
void Canvas::Draw(const Canvas& src, const Affine& m, float opacity) {
    Path outline;
    outline.AddRect(0, 0, src.w, src.h);
    Bounds b = outline.Transformed(m).GetBounds();
    Affine inv = m.Inverse();
    int x0 = std::max(0, int(std::floor(b.x0))), y0 = std::max(0, int(std::floor(b.y0)));
    int x1 = std::min(w, int(std::ceil(b.x1)) + 1), y1 = std::min(h, int(std::ceil(b.y1)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p = inv.Apply({x + 0.5, y + 0.5});
            Blend(x, y, src.Bilinear(p.x, p.y), opacity);
        }
    }
}

void Canvas::Blit(const Canvas& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            Blend(x + dx, y + dy, src.Get(x, y), opacity);
        }
    }
}

// Replaces pixels, alpha included, where Blit would blend them; parts that fall outside this
// canvas are skipped.
void Canvas::Copy(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h) {
                std::copy_n(&src.px[(size_t(y) * src.w + x) * 4], 4, &px[(size_t(y + dy) * w + x + dx) * 4]);
            }
        }
    }
}

// Areas of the crop beyond this canvas stay transparent.
Canvas Canvas::Crop(int x, int y, int width, int height) const {
    Canvas out(width, height);
    out.Copy(*this, -x, -y);
    return out;
}

// Averages f x f blocks of premultiplied values, so transparent pixels don't darken edges.
// Leftover columns and rows are dropped: a width of 70 with f = 4 gives 17 columns from the first
// 68.
Canvas Canvas::Downsample(int f) const {
    Canvas out(w / f, h / f);
    for (int y = 0; y < out.h; ++y) {
        for (int x = 0; x < out.w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < f; ++j) {
                for (int i = 0; i < f; ++i) {
                    const float* p = &px[(size_t(y * f + j) * w + x * f + i) * 4];
                    for (int c = 0; c < 4; ++c) {
                        acc[c] += p[c];
                    }
                }
            }
            for (int c = 0; c < 4; ++c) {
                out.px[(size_t(y) * out.w + x) * 4 + c] = acc[c] / float(f * f);
            }
        }
    }
    return out;
}

Canvas Canvas::Resized(int width, int height) const {
    // Averages by a whole factor first, because Draw reads four source pixels at most and would
    // skip detail in a strong reduction. From 1000x600 to 300x200, f is 3, giving 333x200 before
    // the final scaling. The smaller ratio is used so neither side drops below its target.
    int f = std::max(1, std::min(w / std::max(1, width), h / std::max(1, height)));
    Canvas s = f > 1 ? Downsample(f) : *this;
    Canvas out(width, height);
    out.Draw(s, Affine::Scale(double(width) / s.w, double(height) / s.h));
    return out;
}

// Returns straight colour, and zeros for a transparent pixel. Unlike Blend, Get and Set don't
// check bounds, so x and y must lie on the canvas.
Rgba Canvas::Get(int x, int y) const {
    const float* p = &px[(size_t(y) * w + x) * 4];
    if (p[3] <= 0) {
        return {};
    }
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::Set(int x, int y, Rgba c) {
    float* p = &px[(size_t(y) * w + x) * 4];
    p[0] = c.r * c.a;
    p[1] = c.g * c.a;
    p[2] = c.b * c.a;
    p[3] = c.a;
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
    std::vector<std::uint8_t> out(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const float* p = &px[i * 4];
        float a = std::clamp(p[3], 0.f, 1.f);
        for (int c = 0; c < 3; ++c) {
            float v = a > 0 ? p[c] / a : 0.f;
            out[i * 4 + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
        }
        out[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
    }
    return out;
}

bool Canvas::Opaque() const {
    for (size_t i = 3; i < px.size(); i += 4) {
        // Leaves room for rounding from repeated blending; 0.999 still becomes 255 in ToRgba8.
        if (px[i] < 0.999f) {
            return false;
        }
    }
    return true;
}

} // namespace assetgen
