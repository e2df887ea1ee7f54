// The game controller: owns the cards, the piles and the flags of the game on the table.
#pragma once

#include "engine/core/Component.h"

namespace game {

class GameControl : public eng::Component {
public:
    enum class GameType : int { normal = 0, daily = 1 };

    // The one controller of the game scene, published when it is created.
    static GameControl* gameControl;

    bool isWin = false;
    bool autoPlaying = false;
    bool gameInit = true;
    bool isLogin = false;

    // Theme changes: repaint the table.
    void ChangeBackdrop();
    void ChangeCardBack();
    void ChangeCardFront();
};

} // namespace game
