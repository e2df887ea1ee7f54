// The small modal boxes: a text and two buttons (UIMessageBox, UIMessageBoxNY with its own button
// labels, UIMessageBoxLoading with an action per button).
#pragma once

#include "engine/core/Routine.h"
#include "game/screens/UIBase.h"

#include <functional>
#include <string>

namespace eng {
class Animation;
class Button;
class Label;
} // namespace eng

namespace game {

// What the three kinds share. A box answers once per opening: the first tap on either button runs
// the answer and starts the close, and any tap after it (a double tap, the other button while the
// box fades) does nothing. Opening a box that is still closing stops the close, so the new question
// stays on the screen and takes the next answer. The close starts before the answer runs, so an
// answer that opens the box again keeps it open. The buttons answer only while the box shows.
class UIMessageBoxBase : public UIBase {
  public:
    static constexpr float CLOSE_SECONDS = 0.25f;

    eng::Button* uiCancel = nullptr;
    eng::Button* uiConfirm = nullptr;
    eng::Animation* animation = nullptr;
    std::string aniOpenName = "AM_MsgBox_Open";
    std::string aniCloseName = "AM_MsgBox_Close";
    eng::Label* uiText = nullptr;

    void OnConfirm();
    void OnCancel();
    bool IsClosing() const { return closing; }
    void OnDisable() override { closing = false; }

  protected:
    // Moves the box on top of its siblings, sets the text, plays the opening and activates it.
    void Open(const std::string& text);
    void StartClose();
    // The kind's own answer: runs what it stored for yes or for no.
    virtual void Answer(bool yes) = 0;

  private:
    void Reply(bool yes);
    eng::Routine Closing();
    bool closing = false;
    bool answered = false;
    eng::RoutineId closeRoutine = 0;
};

class UIMessageBox : public UIMessageBoxBase {
  public:
    std::function<void(bool)> callback;

    // Builds the box (hidden) under parent; one box serves both layouts.
    static UIMessageBox* Create(eng::GameObject* parent, const std::string& name);
    // Stores cb (also when hiding); show false starts the close.
    void Show(bool show, const std::string& text, std::function<void(bool)> cb);

  protected:
    void Answer(bool yes) override;
};

class UIMessageBoxNY : public UIMessageBoxBase {
  public:
    // The two looks of the yes/no box: NY puts the cancel button first, YN the confirm button.
    enum class Look { NY, YN };

    std::function<void(bool)> callback;
    eng::Label* uiConfirmText = nullptr;
    eng::Label* uiCancelText = nullptr;

    static UIMessageBoxNY* Create(eng::GameObject* parent, const std::string& name, Look look);
    // As UIMessageBox::Show; the button labels become "OK" and "CANCEL". isRate is kept for the
    // callers' sake and changes nothing.
    void Show(bool show, const std::string& text, std::function<void(bool)> cb, bool isRate);
    void SetButtonText(const std::string& okText, const std::string& cancelText);

  protected:
    void Answer(bool yes) override;
};

class UIMessageBoxLoading : public UIMessageBoxBase {
  public:
    std::function<void()> Okcallback;
    std::function<void()> Cancelcallback;

    static UIMessageBoxLoading* Create(eng::GameObject* parent, const std::string& name);
    void Show(bool show, const std::string& text, std::function<void()> okCall,
              std::function<void()> caneclCall);

  protected:
    void Answer(bool yes) override;
};

} // namespace game
