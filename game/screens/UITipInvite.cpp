// The invite prompt.
#include "game/screens/UITipInvite.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/screens/ScreenParts.h"

namespace game {

// Asks a yes or no question with two buttons and reports the answer through a callback. Both
// buttons and the back key end in Answer, which sends the invitation on yes, closes the dialog and
// then runs the callback. ShowNY stores that callback before it calls Show, and OnShow clears the
// answered flag for the new opening.
UITipInvite* UITipInvite::Create(eng::GameObject* parent, const std::string& name, GameControl* control) {
    constexpr float W = 580, H = 400;
    const DialogFrame f = BuildDialogFrame(parent, name, ScreenDepth::BOX, W, H);
    eng::GameObject* box = f.box;
    auto* self = f.panel->AddComponent<UITipInvite>();
    self->control = control;
    self->openAniName = "AM_TipBox_OP";
    self->closeAniName = "AM_TipBox_CL";
    eng::Sprite* icon = AddFrame(box, "Icon", "Icon_Share", {0, H / 2 - 80, 0}, 72, 72, 2);
    icon->type = eng::Sprite::Type::Simple;
    icon->color = eng::Color::Rgb(0x2e6fd0);
    eng::Label* text = AddLabel(box, "uiText", "invite_tip", {0, 10, 0}, W - 80, 130, 34, 2);
    text->multiLine = true;
    text->color = eng::Color::Rgb(0x3a2a1a);
    struct {
        const char* field;
        const char* plate;
        const char* key;
        float x;
        eng::Button** out;
        void (UITipInvite::*handler)();
    } buttons[] = {
        {"uiLaterBtn", "Btn_Grey", "LATER", -125, &self->uiLaterBtn, &UITipInvite::OnLaterBtn},
        {"uiConfirmBtn", "Btn_Green", "INVITE", 125, &self->uiConfirmBtn, &UITipInvite::OnConfirmBtn},
    };
    for (const auto& b : buttons) {
        *b.out = AddTextButton(box, b.field, b.plate, b.key, {b.x, -H / 2 + 74, 0}, 220, 84, 3);
        // Copied out of the table, because the lambda outlives it: the table is a local of Create.
        auto handler = b.handler;
        (*b.out)->onClick.push_back([self, handler] { (self->*handler)(); });
        self->buttonFields[b.field] = *b.out;
    }
    self->labelFields["uiText"] = text;
    AddDialogClips(self, box);
    return self;
}

void UITipInvite::ShowNY(bool show, std::function<void(bool)> callback) {
    cb = std::move(callback);
    Show(show, nullptr);
}

void UITipInvite::OnShow() {
    answered = false;
    PlayOpen();
}

void UITipInvite::Answer(bool yes) {
    if (!IsShowing() || IsClosing() || answered) {
        return;
    }
    // Set before the invitation, the close and the callback, so a call that comes back here from
    // any of them is turned away.
    answered = true;
    if (yes && control) {
        control->SendInvitation();
    }
    OnClose();
    // Run from a copy, so the callback may call ShowNY, which replaces cb, without destroying the
    // function being run. An empty callback is skipped.
    if (auto callback = cb) {
        callback(yes);
    }
}

void UITipInvite::OnLaterBtn() {
    Answer(false);
}

void UITipInvite::OnConfirmBtn() {
    Answer(true);
}

} // namespace game
