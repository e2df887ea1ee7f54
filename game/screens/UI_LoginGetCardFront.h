// The sign-in offer (card-front style 4 for signing in) and the notice that the style is now open.
#pragma once

#include "game/screens/UIBase.h"

#include <functional>

namespace eng {
class Button;
} // namespace eng

namespace game {

class GameControl;

// Opens on top with its clip and the mask. Confirm runs the caller's callback, closes and opens the
// sign-in dialog (not as from the options screen); the close button runs the callback and closes.
// Each opening answers once.
class UI_LoginGetCardFront : public UIDialog {
  public:
    GameControl* control = nullptr;
    std::function<void()> callback;
    eng::Button* uiConfirmBtn = nullptr;
    eng::Button* uiCloseBtn = nullptr;

    static UI_LoginGetCardFront* Create(eng::GameObject* parent, GameControl* control);
    void ShowOffer(std::function<void()> cb);
    void OnShow() override;
    void OnConfirmBtn();
    void OnCloseBtn();
    void OnEscapeKeyDown() override { OnCloseBtn(); }

  private:
    bool Answer();
    bool answered = false;
};

// Opens on top of everything with its clip and the mask; confirm runs the caller's callback and
// closes, once per opening.
class UI_GetNewCardFront : public UIDialog {
  public:
    std::function<void()> callback;
    eng::Button* uiConfirmBtn = nullptr;

    static UI_GetNewCardFront* Create(eng::GameObject* parent);
    void ShowNotice(std::function<void()> cb);
    void OnShow() override;
    void OnConfirmBtn();
    void OnEscapeKeyDown() override { OnConfirmBtn(); }

  private:
    bool answered = false;
};

} // namespace game
