// The game menu: new game, restart, statistics, daily, seven-day scores and cancel, opened by the
// bottom bar's game button.
#pragma once

#include "game/screens/UIBase.h"

namespace eng {
class Animation;
class Button;
class Sprite;
} // namespace eng

namespace game {

class GameControl;
class UIBottom;

// Every way of closing the menu (its buttons, a tap outside, the game button, the back key) clears
// the controller's isPause, which the game button set when it opened the menu. A menu that is
// closing ignores further closes; opening it again stops the close.
class UIGameTipBox : public UIBase {
  public:
    static constexpr const char* OPEN_ANI = "AM_UI_TipBox_OP";
    static constexpr const char* CLOSE_ANI = "AM_UI_TipBox_Close";
    static constexpr float CLOSE_SECONDS = 0.5f;

    eng::Button* uiNewGameBtn = nullptr;
    eng::Button* uiRestartBtn = nullptr;
    eng::Button* uiStatsBtn = nullptr;
    eng::Button* uiScoreBtn = nullptr;
    eng::Button* uiCancelBtn = nullptr;
    eng::Button* uiDaily7Btn = nullptr;
    eng::Button* uiBackground = nullptr;
    eng::Animation* uiAnimation = nullptr;
    eng::GameObject* Red = nullptr;
    GameControl* control = nullptr;
    UIBottom* bottom = nullptr;

    // Builds the menu (hidden) under parent for a layout; its buttons sit above the game button.
    static UIGameTipBox* Create(eng::GameObject* parent, int layout, GameControl* control);
    // Opens the menu, or closes it when it is showing.
    void Show(bool show) override;
    // Refreshes the restart button (disabled before the first deal and after a win) and the mark.
    void OnShow() override;
    bool IsClosing() const { return closing; }
    bool RestartEnabled() const;

    void OnNewGameBtn();
    void OnRestartBtn();
    void OnStatsBtn();
    void OnScoreBtn();
    void OnDaily7Btn();
    void OnCancelBtn();
    void OnBackgroundBtn();
    void OnDisable() override { closing = false; }

  private:
    void SetRestartEnabled(bool enabled);
    void CloseAndResume();
    eng::Routine Close();
    bool closing = false;
    eng::RoutineId closeRoutine = 0;
    eng::Sprite* restartPlate = nullptr;
    eng::Sprite* backgroundSprite = nullptr;
    eng::Sprite* cornerSprite = nullptr;
    bool landscape = false;
};

} // namespace game
