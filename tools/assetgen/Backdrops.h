// Table backdrops: portrait images BG01..BG20 and BG46..BG49, and landscape ones for BG46..BG49.
#pragma once

#include <vector>

#include "Canvas.h"

namespace assetgen {

constexpr int BACKDROP_W = 720, BACKDROP_H = 1280;

// The numbers that exist; the last four also have a landscape image.
std::vector<int> BackdropNumbers();
bool HasLandscapeBackdrop(int n);
Canvas RenderBackdrop(int n, int width, int height);

} // namespace assetgen
