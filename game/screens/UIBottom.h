// The bottom bar of the main screen: options, theme, game menu, hint and undo, and the screens these
// open, all of the bar's own layout variant.
#pragma once

#include "engine/core/Math.h"
#include "game/screens/UIBase.h"

#include <memory>
#include <vector>

namespace eng {
class Button;
class TweenAlpha;
class TweenPosition;
class TweenRotation;
class Widget;
} // namespace eng

namespace game {

class GameControl;
class UIDialog;
class UIGameTipBox;

// The buttons the bar refuses while another screen is open (or the automatic completion runs).
enum class BottomAction { option, theme, game, hint, undo, statistics };

class UIBottom : public UIBase {
  public:
    static constexpr float PORTRAIT_BAR_HEIGHT = 150;
    // The landscape bar is a narrow column from the bottom edge up to LANDSCAPE_BAR_HEIGHT: the corner
    // above it is the table's, where the left-handed waste fans out.
    static constexpr float LANDSCAPE_BAR_WIDTH = 116;
    static constexpr float LANDSCAPE_BAR_HEIGHT = 470;

    eng::Button* uiOptionBtn = nullptr;
    eng::Button* uiRankBtn = nullptr;
    eng::Button* uiGameBtn = nullptr;
    eng::Button* uiHintBtn = nullptr;
    eng::Button* uiUndoBtn = nullptr;
    eng::GameObject* uiUpDownBtn = nullptr;
    eng::GameObject* uiBackGroundGo = nullptr;
    eng::TweenRotation* uiUpDownAni = nullptr;
    eng::TweenPosition* uiTween = nullptr;
    eng::TweenPosition* uiTweenUpdownBtn = nullptr;
    eng::TweenAlpha* uiTweenFlashing = nullptr;
    bool menuShowing = true;

    UIGameTipBox* uiGameTipBox = nullptr;
    UIDialog* uiTheme = nullptr;
    UIDialog* uiOption = nullptr;
    UIDialog* uiStatistics = nullptr;
    UIDialog* uiDaily = nullptr;
    UIDialog* ui7Day = nullptr;
    GameControl* control = nullptr;

    // Button positions in the order options, theme, game, hint, undo: right-handed, left-handed.
    std::vector<eng::Vec3> leftContainer, rightContainer;

    // Builds the bar (hidden) under parent for a layout.
    static UIBottom* Create(eng::GameObject* parent, int layout, GameControl* control);
    static bool LeftHanded();
    // Whether the action is refused now; no controller refuses everything.
    static bool Refused(BottomAction action, const GameControl* control);

    void OnShow() override { SetLayout(); }
    void SetLayout();
    bool IsCollapse() const { return !menuShowing; }
    void CollapseMenu(bool collapse);
    void ShowFlashing(bool show);
    bool IsFlashing() const;
    // Opens a screen of this bar with a callback that does nothing; refused during the automatic
    // completion.
    void ShowDialog(UIDialog* dialog);
    void ShowDailyDialog();
    void ShowStatistics();
    void ShowMenu() {}
    bool OnEscapeKeyDown();

    void OnOptionClick();
    void OnThemeClick();
    void OnGameClick();
    void OnHintClick();
    void OnUndoClick();
    void OnStatisticsClick();
    void OnDailyClick();
    void On7DayClick();

  private:
    // Plays a daily win's reward on this bar's calendar, while the bar is the one in use.
    void ListenDailyRewards();
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // expires with the bar
    eng::GameObject* flashingGo = nullptr;
    eng::GameObject* buttonsGo = nullptr;
    eng::Widget* column = nullptr; // landscape: follows the strip, the buttons sit on it
    bool landscape = false;
};

} // namespace game
