// A stand-in table that exercises the engine until the real scenes exist: a backdrop, a title, a
// button and a card that glides, turns and grows when the button or the card is tapped.
#pragma once

#include "engine/core/Engine.h"

namespace game {

void BuildPlaceholderBootScene(eng::Engine& engine);
void BuildPlaceholderGameScene(eng::Engine& engine);

} // namespace game
