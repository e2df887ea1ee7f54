// The top bar: the running score, moves and clock of the game on the table.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class Label;
class Widget;
} // namespace eng

namespace game {

class GameControl;

// Each physics step it shows the score and moves, and the clock unless the controller's isPause is
// set. Each frame while isPause is clear it counts `timer` down by the frame time; at 0 or below it
// adds one second to the game's clock and sets `timer` back to exactly 1 (the rest of a long frame is
// dropped). The countdown is a double with a little slack, so sixty frames of 1/60 s make a second:
// in single precision their sum falls short of 1 and a second would take 61 frames.
class UITop : public eng::Component {
  public:
    static constexpr double TIMER_SLACK = 1e-9;

    eng::Label* uiScore = nullptr;
    eng::Label* uiTime = nullptr;
    eng::Label* uiMoves = nullptr;
    // The anchored groups that the safe area moves (score, time, moves).
    eng::Widget* uiScoreWidget = nullptr;
    eng::Widget* uiTimeWidget = nullptr;
    eng::Widget* uiMovesWidget = nullptr;
    double timer = 1;
    GameControl* control = nullptr;

    // Builds the bar's strip and its three groups on go, which follows the UI root's top edge.
    static UITop* Create(eng::GameObject* go, eng::GameObject* root, GameControl* control);
    void FixedUpdate() override;
    void Update() override;

  private:
    void ShowTime();
};

} // namespace game
