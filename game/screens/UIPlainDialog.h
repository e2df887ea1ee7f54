// A screen that so far shows only its title and a close button: it holds the place of a screen in
// the registry, with that screen's flags, until the screen's own content is built.
#pragma once

#include "game/control/GameControl.h"
#include "game/screens/UIBase.h"

#include <string>

namespace eng {
class Button;
class Label;
} // namespace eng

namespace game {

// Which of the controller's flags a screen owns: the screen flag is set each time the screen shows
// and cleared, with isPause when clearsPause, whenever it closes (the close button and the back key
// alike); setsPause also sets isPause on showing.
struct ScreenFlags {
    bool GameControl::*screenFlag = nullptr;
    bool setsPause = false;
    bool clearsPause = false;
};

class UIPlainDialog : public UIDialog {
  public:
    GameControl* control = nullptr;
    ScreenFlags flags;
    eng::Label* uiTitle = nullptr;
    eng::Button* uiCloseBtn = nullptr;

    // Builds the screen (hidden) under parent for a layout; titleKey is its localised title.
    static UIPlainDialog* Create(eng::GameObject* parent, int layout, const std::string& name,
                                 const std::string& titleKey, GameControl* control, ScreenFlags flags);
    void OnShow() override;
    void OnCloseBtn();
    void OnEscapeKeyDown() override { OnCloseBtn(); }
};

} // namespace game
