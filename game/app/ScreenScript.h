// Script commands for the screens: tap a screen's button, dump what the screens show, change a
// setting as the options screen would, and seed or damage stored keys.
#pragma once

#include "engine/app/App.h"

#include <string>

namespace game {

void RegisterScreenCommands(eng::AppContext& app);
// The screens as one JSON object: orientation, the controller's screen flags, every registered
// screen (showing, variant, labels, buttons), the top bar, the bottom bar and the game menu.
std::string DumpScreens();

} // namespace game
