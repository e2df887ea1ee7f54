// The sign-in's message box: a text with OK and cancel, above every other screen.
#pragma once

#include "game/screens/UIBase.h"

#include <functional>
#include <string>

namespace eng {
class Button;
class Label;
} // namespace eng

namespace game {

// Answers once per opening: confirm runs cb(true), cancel cb(false), and either closes the box;
// later taps while it fades do nothing. Opening it again while it closes keeps it open with the
// new text and callback. The back key answers as cancel.
class UIMessageBoxNYLogin : public UIDialog {
  public:
    std::function<void(bool)> callback;
    eng::Label* uiText = nullptr;
    eng::Button* uiConfirm = nullptr;
    eng::Button* uiCancel = nullptr;

    static UIMessageBoxNYLogin* Create(eng::GameObject* parent);
    void ShowLoginMessageBox(const std::string& text, std::function<void(bool)> cb);
    // The box keeps its own labels.
    void SetButtonText(const std::string& /*okText*/, const std::string& /*cancelText*/) {}
    void OnShow() override;
    void OnConfirm() { Answer(true); }
    void OnCancel() { Answer(false); }
    void OnEscapeKeyDown() override { OnCancel(); }
    // The text it shows, or "" when it does not show.
    std::string Message() const;

  private:
    void Answer(bool yes);
    bool answered = false;
};

} // namespace game
