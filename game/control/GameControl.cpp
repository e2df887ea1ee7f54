// The game controller.
#include "game/control/GameControl.h"

namespace game {

GameControl* GameControl::gameControl = nullptr;

void GameControl::ChangeBackdrop() {}
void GameControl::ChangeCardBack() {}
void GameControl::ChangeCardFront() {}

} // namespace game
