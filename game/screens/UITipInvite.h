// The invite prompt: asks before an invitation is sent, with "later" and "invite".
#pragma once

#include "game/screens/UIBase.h"

#include <functional>

namespace game {

class GameControl;

// Answers once per opening, as the message boxes do: the first tap closes the prompt and runs cb,
// later taps while it fades do nothing; opening it again while it closes keeps it open.
class UITipInvite : public UIDialog {
  public:
    eng::Button* uiLaterBtn = nullptr;
    eng::Button* uiConfirmBtn = nullptr;
    std::function<void(bool)> cb;
    GameControl* control = nullptr; // sends the invitation on confirm

    static UITipInvite* Create(eng::GameObject* parent, const std::string& name, GameControl* control);
    void ShowNY(bool show, std::function<void(bool)> callback);
    void OnShow() override;
    void OnLaterBtn();
    void OnConfirmBtn();
    void OnEscapeKeyDown() override { OnLaterBtn(); }

  private:
    // Closes and reports the answer, unless this opening has been answered already.
    void Answer(bool yes);
    bool answered = false;
};

} // namespace game
