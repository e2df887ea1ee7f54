// The two base classes of every screen: UIBase (show, hide, the blocking mask) and UIDialog (a
// panel that opens on top, plays its sounds, closes through an animation and then calls back).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <map>
#include <string>

namespace eng {
class Animation;
class Button;
class GameObject;
class Label;
} // namespace eng

namespace game {

// A panel is showing exactly while its object is active. Show(true) activates it, switches its mask
// on and calls OnShow; Show(false) deactivates it. Neither plays a sound or runs a callback.
class UIBase : public eng::Component {
  public:
    static constexpr const char* MASK_NAME = "MASK";

    virtual bool IsShowing() const;
    virtual void OnShow() {}
    virtual void Show(bool show);
    // Switches go's direct child "MASK", when it has one. A mask that carries a sprite is stretched
    // over the whole visible UI root (design units, whatever the window's size or shape).
    static void SetMaskActive(eng::GameObject* go, bool active);

    // The panel's buttons and labels under their field names, filled by its builder; the test
    // scripts find and read them by these names.
    std::map<std::string, eng::Button*> buttonFields;
    std::map<std::string, eng::Label*> labelFields;
    // Parts whose being shown matters (marks, stars, groups), under their field names.
    std::map<std::string, eng::GameObject*> objectFields;
};

// A dialog is open from Show(true, callback) until its close has ended; while the closing animation
// plays it still shows. Guarantees:
// - a close runs the callback once and plays its sound once: a dialog already closing ignores
//   further closes (a double back key closes it once);
// - opening a closing dialog stops the pending close, so it stays open;
// - CompleteClose ends a pending close at once, callback included (used when the screens move to the
//   other layout, so a closing dialog counts as closed there);
// - closing a dialog that does not show only switches its mask off; its callback does not run.
class UIDialog : public UIBase {
  public:
    static constexpr const char* OPEN_SOUND = "main_menu_slide_in-wav";
    static constexpr const char* CLOSE_SOUND = "main_menu_slide_out-wav";

    eng::Animation* ani = nullptr;
    std::function<void()> closeCallback;
    std::string openAniName = "AM_BoxOpen";
    std::string closeAniName = "AM_BoxClose";
    float closeWait = 0.5f;

    using UIBase::Show;
    // Opens (the callback becomes closeCallback) or, with false, closes as OnClose does.
    void Show(bool show, std::function<void()> callback);
    void OnClose();
    // Plays the opening clip, for screens that open with one (from their OnShow).
    void PlayOpen();
    virtual void OnEscapeKeyDown() { OnClose(); }
    bool IsClosing() const { return closing; }
    // Ends a pending close now: the callback runs and the dialog hides. Nothing when not closing.
    void CompleteClose();
    void OnDisable() override;

  private:
    eng::Routine Closing();
    void FinishClose();
    bool closing = false;
    int openCount = 0; // tells FinishClose whether its callback opened the dialog again
    eng::RoutineId closeRoutine = 0;
};

} // namespace game
