// Builds the game scene: the UI root, the table with its backdrop, the card container with the pile
// holders, and the game controller.
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Sprite.h"

namespace game {

// Portrait holder positions in the card container: 0 to 6 the top row, 7 to 13 the columns.
eng::Vec3 PortraitHolderPosition(int index);

// Landscape holder positions in their layout group (right-handed): 0 to 3 the foundations, 5 the
// waste, 6 the stock, 7 to 13 the columns. LandscapeGroupName names the group of each.
eng::Vec3 LandscapeHolderPosition(int index);
const char* LandscapeGroupName(int index);
// The x of the foundations' group "Left" in the card container.
constexpr float LANDSCAPE_SITE_GROUP_X = 50;

void BuildGameScene(eng::Engine& engine);

// A full-screen backdrop under parent: a plain felt colour with the backdrop picture over it, both
// following the UI root's edges.
eng::UITexture* AddBackdrop(eng::GameObject* parent, eng::GameObject* root, eng::Color felt);

} // namespace game
