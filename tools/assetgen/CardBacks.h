// Card backs: "Card-Back-BG-01" onwards, patterns of our own inside a cream border.
#pragma once

#include <string>
#include <vector>

#include "Atlas.h"

namespace assetgen {

constexpr int CARD_BACKS = 32;

// Draws back number n (1-based); place maps card units to canvas pixels.
void DrawCardBack(Canvas& canvas, const Affine& place, int n);
std::string CardBackName(int n);
std::vector<Sprite> CardBackSprites();

} // namespace assetgen
