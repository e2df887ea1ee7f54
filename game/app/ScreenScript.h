// Script commands for the screens: tap a screen's button, dump what the screens show, change a
// setting as the options screen would, and seed or damage stored keys.
#pragma once

#include "engine/app/App.h"

#include <string>

namespace eng {
class Button;
} // namespace eng

namespace game {

void RegisterScreenCommands(eng::AppContext& app);
// The screens as one JSON object: orientation, the controller's screen flags, every registered
// screen (showing, variant, labels, buttons), the top bar, the bottom bar and the game menu.
std::string DumpScreens();
// Where a finger reaches the button through the touch dispatch, in pixels: its centre, or for an
// area around a panel the first point near a corner that the panel leaves free. Without such a
// point, answers false with the name of what covers the centre (empty for nothing touchable).
bool ButtonTapPoint(eng::AppContext& app, const eng::Button& button, eng::Vec2& px, std::string& coveredBy);
// The same for any object of the screens; when covered, px is its centre.
bool ObjectTapPoint(eng::AppContext& app, const eng::GameObject& go, eng::Vec2& px, std::string& coveredBy);

} // namespace game
