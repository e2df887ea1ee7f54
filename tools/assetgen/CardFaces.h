// Card faces of every style, drawn in card units and placed on any canvas by a transform.
#pragma once

#include <vector>

#include "Atlas.h"
#include "CardStyle.h"

namespace assetgen {

// Draws the face; place maps card units (0..CARD_W, 0..CARD_H) to canvas pixels.
void DrawCardFace(Canvas& canvas, const Affine& place, int style, int suit, int rank);
// The face ground and edge alone, shared by the faces and the blank card.
void DrawCardBlank(Canvas& canvas, const Affine& place, const CardStyle& st);
// Court figures and monograms, for ranks 11 to 13.
void DrawCourt(Canvas& canvas, const Affine& place, const CardStyle& st, int suit, int rank);

// One face at atlas resolution.
Canvas RenderCardFace(int style, int suit, int rank);
// The sprites of one style's atlas: the 52 faces plus its blank face and shadows.
std::vector<Sprite> CardFrontSprites(int style);
// Soft drop shadow of a card outline, margin units bigger on every side.
Canvas RenderCardShadow(double margin, double blurUnits, float alpha, double offsetY);

} // namespace assetgen
