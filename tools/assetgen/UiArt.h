// The interface atlas "UI": previews, bars, buttons, frames, badges, icons, flags and table marks.
#pragma once

#include <vector>

#include "Atlas.h"

namespace assetgen {

// A transparent canvas of the given design size, drawing in design units.
Canvas NewSprite(double widthUnits, double heightUnits);

std::vector<Sprite> UiFrameSprites(); // bars, buttons, toggles, dialogs, calendar cells, hint frame
std::vector<Sprite> UiTableSprites(); // previews, shadows, particles, pile outlines
std::vector<Sprite> UiBadgeSprites(); // crowns and medals
std::vector<Sprite> UiIconSprites();  // white glyphs for buttons
std::vector<Sprite> UiFlagSprites();  // "Flag_" + language name
std::vector<Sprite> UiSprites();      // all of the above

// The language names a flag is drawn for.
const std::vector<const char*>& FlagLanguages();

} // namespace assetgen
