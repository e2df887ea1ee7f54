// The main screen's registry: every screen twice (portrait at index 0, landscape at 1), the switch
// between the two layouts, and the route of the back key to the screen on top.
#pragma once

#include "engine/core/Component.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class UIRoot;
class Widget;
} // namespace eng

namespace game {

class DeviceEvent;
class GameControl;
class UIBase;
class UIBottom;
class UIDialog;
class UIGameTipBox;
class UIGameWin;
class UIOption;
class UITheme;
class UITop;

// At any time exactly one variant of each screen is in use, the one at currentOrientation; a layout
// switch moves whatever is open to the other variant (HideAndShowDialogs). A screen that is closing
// when the switch comes counts as closed: its close completes, callback included, and the other
// variant stays hidden. A new layout routine stops one still running, so a quick turn back and
// forth ends in the last layout asked for.
class UIControl : public eng::Component {
  public:
    template <class T> using Pair = std::array<T*, 2>;

    static UIControl* uiControl;

    eng::UIRoot* uiRoot = nullptr;
    Pair<UIBottom> uiBottom{};
    Pair<UIGameTipBox> uiGameTipBox{};
    Pair<UIOption> uiOption{};
    Pair<UIDialog> uiStatistics{};
    Pair<UIDialog> uiDaily{};
    Pair<UIDialog> ui7Day{};
    Pair<UITheme> uiTheme{};
    UIGameWin* uiGameWin = nullptr;
    UITop* uiTop = nullptr;
    eng::Widget* uiScoreWidget = nullptr;
    eng::Widget* uiTimeWidget = nullptr;
    eng::Widget* uiMovesWidget = nullptr;
    eng::Widget* uiBottomWidget = nullptr;
    DeviceEvent* deviceEvent = nullptr;
    GameControl* control = nullptr;

    // Builds the bars and every screen, both layouts, under root; top is the top bar's object.
    static UIControl* Create(eng::GameObject* root, eng::GameObject* top, GameControl* control);

    int currentOrientation() const { return orientation; }
    UIBottom* bottom() const { return uiBottom[static_cast<std::size_t>(orientation)]; }
    UIGameTipBox* gameMenu() const { return uiGameTipBox[static_cast<std::size_t>(orientation)]; }

    void Awake() override;
    void OnDestroy() override;
    // On the desktop the window is the screen: with the orientation setting at automatic, the
    // layout follows the window's shape as the player resizes it.
    void Update() override;

    void Init();
    void ChangeOrientation(int myOrientation);
    void ChangeHandedLayout();
    void OnOrientationChange(int deviceOrient);
    void FixSafeArea();
    void HideAndShowDialogs(int from, int to);
    bool OnEscapeKeyDown();
    // The keyboard's shortcuts press the buttons they stand for (N new game, R restart, Z or Ctrl+Z
    // undo, H hint), refused exactly when those are. False for any other key.
    bool OnShortcut(const std::string& key);
    // Both bars' variants, so that the other layout finds the same state.
    void ShowFlashing(bool show);
    bool LayoutRunning() const { return layoutRoutine != 0; }

    // The screens by the names the test scripts use, each with its two variants (the game-won
    // screen and the controller's boxes have one for both).
    struct Entry {
        std::string name;
        Pair<UIBase> variants;
    };
    std::vector<Entry> Registry() const;
    // The variant in use of a registered screen, or nullptr.
    UIBase* Find(const std::string& name) const;
    // The highest of the sign-in dialogs that shows and is not closing, or nullptr.
    UIDialog* LoginDialogOnTop() const;

  private:
    eng::Routine LayoutRoutine(int layout);
    int WindowLayout() const;
    int orientation = 0;
    int targetOrientation = -1;
    eng::RoutineId layoutRoutine = 0;
    int seenWidth = 0, seenHeight = 0; // the window size the table was last fitted to
};

} // namespace game
