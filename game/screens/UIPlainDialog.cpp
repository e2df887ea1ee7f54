// The title-and-close screens.
#include "game/screens/UIPlainDialog.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/ScreenParts.h"

namespace game {

// Builds a framed dialog with a title and a close button, whose effect on the game is set by the
// flags passed in. Create stores them with the controller; OnShow sets the chosen controller
// fields and OnCloseBtn clears them after starting the close. With a null controller the dialog
// still opens and closes but sets nothing.
UIPlainDialog* UIPlainDialog::Create(eng::GameObject* parent, int layout, const std::string& name,
                                     const std::string& titleKey, GameControl* control, ScreenFlags flags) {
    eng::Panel* panel = AddScreenPanel(parent, name + ScreenLayout::Suffix(layout), ScreenDepth::DIALOG);
    eng::GameObject* go = panel->gameObject;
    AddMask(go);
    // Width and height test different layouts: landscape gives 760 by 560, portrait 620 by 760.
    float w = layout == ScreenLayout::LANDSCAPE ? 760.0f : 620.0f;
    float h = layout == ScreenLayout::PORTRAIT ? 760.0f : 560.0f;
    eng::Sprite* frame = AddFrame(go, "Box", "Dialog_Frame", {0, 0, 0}, w, h, 1);
    eng::GameObject* box = frame->gameObject;
    AddFrame(box, "Header", "Dialog_Header", {0, h / 2 - 50, 0}, w - 120, 72, 2);
    auto* self = go->AddComponent<UIPlainDialog>();
    self->control = control;
    self->flags = flags;
    self->uiTitle = AddLabel(box, "uiTitle", titleKey, {0, h / 2 - 50, 0}, w - 160, 56, 40, 3);
    self->uiTitle->font = "bold";
    self->uiCloseBtn = AddCloseButton(box, {w / 2 - 48, h / 2 - 48, 0}, 4);
    self->uiCloseBtn->onClick.push_back([self] { self->OnCloseBtn(); });
    self->ani = box->AddComponent<eng::Animation>();
    AddBoxClips(self->ani, "AM_BoxOpen", self->closeAniName, 0.2f);
    // Slightly longer than the 0.2 given to the clips.
    self->closeWait = 0.25f;
    self->buttonFields["uiCloseBtn"] = self->uiCloseBtn;
    self->labelFields["uiTitle"] = self->uiTitle;
    return self;
}

void UIPlainDialog::OnShow() {
    if (ani) {
        ani->Play("AM_BoxOpen");
    }
    if (!control) {
        return;
    }
    if (flags.screenFlag) {
        control->*flags.screenFlag = true;
    }
    if (flags.setsPause) {
        control->isPause = true;
    }
}

void UIPlainDialog::OnCloseBtn() {
    OnClose();
    if (!control) {
        return;
    }
    if (flags.screenFlag) {
        control->*flags.screenFlag = false;
    }
    // Independent of setsPause: a screen may end a pause that it did not begin itself.
    if (flags.clearsPause) {
        control->isPause = false;
    }
}

} // namespace game
