// An RGBA image in floating point with anti-aliased filling, stroking, blurring and resampling.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Path.h"

namespace assetgen {

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Hex(std::uint32_t rgb, float alpha = 1.f);
Rgba Mix(Rgba from, Rgba to, double t);
Rgba WithAlpha(Rgba c, float alpha);
Rgba Lighter(Rgba c, double t);
Rgba Darker(Rgba c, double t);

// A colour as a function of the position in the space the shape was drawn in.
using Paint = std::function<Rgba(double x, double y)>;

enum class FillRule { NonZero, EvenOdd };

// Pixel coverage over a rectangle of the canvas; the rectangle may reach outside it.
struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> cov;
    float At(int x, int y) const;
};

Mask RasterizePolygons(const std::vector<Polygon>& polygons, int clipW, int clipH, FillRule rule);
Mask StrokePolygons(const std::vector<Polygon>& polygons, const std::vector<bool>& closed, double halfWidth,
                    int clipW, int clipH);
// Three box passes of the given radius: close to a Gaussian, and cheap.
Mask Blur(const Mask& mask, int radius);
// Coverage of a minus coverage of b, clamped at zero.
Mask Subtract(const Mask& a, const Mask& b);

class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height);

    int Width() const { return w; }
    int Height() const { return h; }

    // Maps drawing coordinates to pixels for every Fill and Stroke that follows.
    void SetTransform(const Affine& m) { xf = m; }
    const Affine& Transform() const { return xf; }

    void Clear(Rgba c);
    void Fill(const Path& path, Rgba color, FillRule rule = FillRule::NonZero);
    // supersample > 1 averages the paint over that many samples per pixel side.
    void Fill(const Path& path, const Paint& paint, FillRule rule = FillRule::NonZero, int supersample = 1);
    void Stroke(const Path& path, double width, Rgba color);
    void Stroke(const Path& path, double width, const Paint& paint);

    Mask FillMask(const Path& path, FillRule rule = FillRule::NonZero) const;
    Mask StrokeMask(const Path& path, double width) const;
    void PaintMask(const Mask& mask, Rgba color);
    void PaintMask(const Mask& mask, const Paint& paint, int supersample = 1);

    // Composites src over this canvas, src pixels mapped to this canvas by m (bilinear).
    void Draw(const Canvas& src, const Affine& m, float opacity = 1.f);
    // Composites src over this canvas at an integer offset.
    void Blit(const Canvas& src, int dx, int dy, float opacity = 1.f);
    // Replaces pixels, alpha included.
    void Copy(const Canvas& src, int dx, int dy);
    Canvas Crop(int x, int y, int width, int height) const;
    Canvas Downsample(int factor) const;
    // Area-averaged resize, for previews and sheets.
    Canvas Resized(int width, int height) const;

    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba c);
    // Straight-alpha RGBA bytes, row by row.
    std::vector<std::uint8_t> ToRgba8() const;
    bool Opaque() const;

  private:
    void Blend(int x, int y, Rgba c, float coverage);
    Rgba SamplePaint(const Paint& paint, const Affine& inv, int x, int y, int supersample) const;
    Rgba Bilinear(double x, double y) const;

    int w = 0, h = 0;
    std::vector<float> px; // premultiplied RGBA
    Affine xf;
};

} // namespace assetgen
