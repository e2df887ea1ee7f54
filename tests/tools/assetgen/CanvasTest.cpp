// Coverage of the rasteriser: filled areas must match the shapes' true areas.
#include <gtest/gtest.h>

#include <cmath>

#include "Canvas.h"

using namespace assetgen;

namespace {

// Sums the coverage of a mask's pixels, which gives the filled area in square pixels because a
// half-covered pixel counts as 0.5. The tests compare that sum with areas known from geometry, and
// read single pixels back where blending matters.
double CoveredArea(const Mask& m) {
    double sum = 0;
    for (float c : m.cov) {
        sum += c;
    }
    return sum;
}

struct AreaCase {
    const char* what;
    Path path;
    FillRule rule;
    double area;
};

} // namespace

TEST(CanvasTest, FilledCoverageMatchesShapeArea) {
    Path ring;
    // The last argument reverses the inner circle, so under the non-zero rule the windings cancel
    // and leave a hole: pi * (400 - 100) = pi * 300.
    ring.AddCircle(32, 32, 20).AddCircle(32, 32, 10, true);
    Path sameWayRing;
    sameWayRing.AddCircle(32, 32, 20).AddCircle(32, 32, 10);
    Path overlap;
    overlap.AddRect(10, 10, 20, 20).AddRect(20, 20, 20, 20);
    // The two squares share 10 by 10 pixels, so their area is 400 + 400 - 100 = 700. Rounding four
    // corners of radius 6 removes (4 - pi) * 36 from the full rectangle.
    const AreaCase cases[] = {
        {"rectangle on fractional edges", Path().AddRect(3.25, 4.5, 10.5, 7.75), FillRule::NonZero,
         10.5 * 7.75},
        {"circle", Path().AddCircle(32, 32, 20), FillRule::NonZero, M_PI * 400},
        {"hole cut by reversed circle", ring, FillRule::NonZero, M_PI * 300},
        {"same-direction circles under even-odd", sameWayRing, FillRule::EvenOdd, M_PI * 300},
        {"same-direction circles under non-zero", sameWayRing, FillRule::NonZero, M_PI * 400},
        {"overlapping squares count once", overlap, FillRule::NonZero, 700},
        {"rounded rectangle", Path().AddRoundRect(4, 4, 40, 30, 6), FillRule::NonZero,
         40 * 30 - (4 - M_PI) * 36},
    };
    for (const AreaCase& c : cases) {
        Mask m = RasterizePolygons(c.path.Flatten(0.05), 64, 64, c.rule);
        // Flattened curves are polygons, so the allowance grows with the area; the fixed 0.5 keeps
        // small shapes from being held too tightly.
        EXPECT_NEAR(CoveredArea(m), c.area, c.area * 0.004 + 0.5) << c.what;
    }
}

TEST(CanvasTest, ShapesAreClippedToTheCanvas) {
    // The square spans -10 to 10 on both axes, so only the 10 by 10 quarter inside the canvas
    // remains.
    Mask m = RasterizePolygons(Path().AddRect(-10, -10, 20, 20).Flatten(0.1), 64, 64, FillRule::NonZero);
    EXPECT_EQ(m.x0, 0);
    EXPECT_EQ(m.y0, 0);
    EXPECT_NEAR(CoveredArea(m), 100, 1e-3);
}

TEST(CanvasTest, EdgePixelsAreBlendedByCoverage) {
    Canvas c(4, 1);
    c.Clear(Hex(0x000000));
    // The right edge at 2.5 covers half of pixel 2, so white over black gives 0.5 there.
    c.Fill(Path().AddRect(0, 0, 2.5, 1), Hex(0xFFFFFF));
    EXPECT_FLOAT_EQ(c.Get(1, 0).r, 1.f);
    EXPECT_NEAR(c.Get(2, 0).r, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(c.Get(3, 0).r, 0.f);
}

TEST(CanvasTest, StrokeCoversLengthTimesWidth) {
    Canvas c(64, 16);
    Mask m = c.StrokeMask(PolylinePath({{10, 8}, {50, 8}}, false), 4);
    // A round-capped stroke: the straight part plus one disc of the stroke's width.
    EXPECT_NEAR(CoveredArea(m), 40 * 4 + M_PI * 4, 3);
}
