// The sign-in's message box.
#include "game/screens/UIMessageBoxNYLogin.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UILoginParts.h"

namespace game {
namespace {
// Asks a yes-or-no question and hands one answer to the caller's callback. Create builds the text
// and wires both buttons to Answer through OnConfirm and OnCancel. ShowLoginMessageBox stores the
// callback and the text before it shows the box, OnShow clears the answered flag, and Answer sets
// it again, so one opening gives one answer.
constexpr float W = 580, H = 360; // as the other message boxes
} // namespace

UIMessageBoxNYLogin* UIMessageBoxNYLogin::Create(eng::GameObject* parent) {
    DialogFrame f = BuildDialogFrame(parent, "UIMessageBoxNYLogin", LoginDepth::BOX, W, H);
    auto* self = f.panel->AddComponent<UIMessageBoxNYLogin>();
    self->uiText = AddLoginText(f.box, "uiText", "", {0, 50, 0}, W - 80, 180, 36);
    self->uiText->multiLine = true;
    self->uiConfirm = AddTextButton(f.box, "uiConfirm", "Btn_Green", "OK", {125, -H / 2 + 74, 0}, 220, 84, 3);
    self->uiCancel =
        AddTextButton(f.box, "uiCancel", "Btn_Grey", "CANCEL", {-125, -H / 2 + 74, 0}, 220, 84, 3);
    AddDialogClips(self, f.box);
    self->uiConfirm->onClick.push_back([self] { self->OnConfirm(); });
    self->uiCancel->onClick.push_back([self] { self->OnCancel(); });
    self->buttonFields = {{"uiConfirm", self->uiConfirm}, {"uiCancel", self->uiCancel}};
    self->labelFields = {{"uiText", self->uiText}};
    return self;
}

void UIMessageBoxNYLogin::ShowLoginMessageBox(const std::string& text, std::function<void(bool)> cb) {
    callback = std::move(cb);
    uiText->SetText(text);
    Show(true, nullptr);
}

void UIMessageBoxNYLogin::OnShow() {
    answered = false;
    PlayOpen();
}

std::string UIMessageBoxNYLogin::Message() const {
    return IsShowing() ? uiText->Text() : "";
}

void UIMessageBoxNYLogin::Answer(bool yes) {
    if (!IsShowing() || IsClosing() || answered) {
        return;
    }
    // Set before the callback runs, so a tap or a nested call that arrives meanwhile stops at the
    // check above.
    answered = true;
    // The close starts ahead of the callback; in the other order it would close a box the callback
    // had just opened again.
    OnClose();
    // A copy: the answer may open the box again with another callback.
    if (auto cb = callback) {
        cb(yes);
    }
}

} // namespace game
