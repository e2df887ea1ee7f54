// The message boxes.
#include "game/screens/UIMessageBox.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/ScreenParts.h"

namespace game {
namespace {
// Builds three kinds of two-button box from one template and runs them through one open, answer
// and close cycle. A kind's Show stores its callbacks and calls Open or StartClose; a tap goes
// through Reply, which starts the close and then calls the kind's Answer. The flags closing and
// answered carry the state between these calls, and the Closing routine hides the panel once its
// clip has had its time.
constexpr float BOX_W = 580, BOX_H = 360;

struct BoxButton {
    const char* plate;
    const char* captionKey;
    float x;
};

// Buttons are placed from the bottom edge: -180 + 74 puts the centre at -106, leaving 32 units
// under a button 84 high.
eng::Button* AddBoxButton(eng::GameObject* box, const std::string& field, const BoxButton& b) {
    return AddTextButton(box, field, b.plate, b.captionKey, {b.x, -BOX_H / 2 + 74, 0}, 220, 84, 3);
}

// The panel, its mask, the frame with the text and the two buttons; the component is added to the
// panel and its fields filled.
template <class T>
T* BuildBox(eng::GameObject* parent, const std::string& name, BoxButton confirm, BoxButton cancel) {
    // T must derive from UIMessageBoxBase, whose fields are filled here and whose OnConfirm and
    // OnCancel the buttons call.
    const DialogFrame f = BuildDialogFrame(parent, name, ScreenDepth::BOX, BOX_W, BOX_H);
    eng::GameObject* box = f.box;
    auto* self = f.panel->AddComponent<T>();
    self->uiText = AddLabel(box, "uiText", "", {0, 50, 0}, BOX_W - 80, 180, 36, 2);
    self->uiText->multiLine = true;
    self->uiText->color = eng::Color::Rgb(0x3a2a1a);
    self->uiConfirm = AddBoxButton(box, "uiConfirm", confirm);
    self->uiCancel = AddBoxButton(box, "uiCancel", cancel);
    self->uiConfirm->onClick.push_back([self] { self->OnConfirm(); });
    self->uiCancel->onClick.push_back([self] { self->OnCancel(); });
    self->animation = box->AddComponent<eng::Animation>();
    AddBoxClips(self->animation, self->aniOpenName, self->aniCloseName, 0.2f);
    self->buttonFields["uiConfirm"] = self->uiConfirm;
    self->buttonFields["uiCancel"] = self->uiCancel;
    self->labelFields["uiText"] = self->uiText;
    return self;
}

// Gives null when the button has no child named "Label"; SetButtonText uses the result without a
// test.
eng::Label* Caption(eng::Button* button) {
    eng::GameObject* go = button->gameObject->Find("Label");
    return go ? go->GetComponent<eng::Label>() : nullptr;
}
} // namespace

void UIMessageBoxBase::Open(const std::string& text) {
    // The pending routine has to be stopped first, or it would wake later and hide the new
    // question.
    if (closing) {
        StopRoutine(closeRoutine);
        closing = false;
    }
    answered = false;
    gameObject->SetAsLastSibling();
    uiText->SetText(text);
    gameObject->SetActive(true);
    SetMaskActive(gameObject, true);
    animation->Play(aniOpenName);
}

// Does nothing for a hidden box or one already closing, so at most one close routine runs and
// closeRoutine names it.
void UIMessageBoxBase::StartClose() {
    if (!IsShowing() || closing) {
        return;
    }
    closing = true;
    closeRoutine = StartRoutine(Closing());
}

eng::Routine UIMessageBoxBase::Closing() {
    animation->Play(aniCloseName);
    // The panel stays active during this wait so that the closing clip can be seen.
    co_await eng::Seconds(CLOSE_SECONDS);
    closing = false;
    gameObject->SetActive(false);
}

void UIMessageBoxBase::OnConfirm() {
    Reply(true);
}

void UIMessageBoxBase::OnCancel() {
    Reply(false);
}

void UIMessageBoxBase::Reply(bool yes) {
    if (!IsShowing() || answered) {
        return;
    }
    // Set before Answer runs, because the answer may call Open, which clears it for the next
    // question; setting it afterwards would leave the reopened box deaf to taps.
    answered = true;
    StartClose();
    Answer(yes);
}

UIMessageBox* UIMessageBox::Create(eng::GameObject* parent, const std::string& name) {
    // The x values put confirm on the right at 125 and cancel on the left at -125.
    return BuildBox<UIMessageBox>(parent, name, {"Btn_Green", "OK", 125}, {"Btn_Grey", "CANCEL", -125});
}

void UIMessageBox::Show(bool show, const std::string& text, std::function<void(bool)> cb) {
    callback = std::move(cb);
    if (!show) {
        StartClose();
        return;
    }
    Open(text);
}

void UIMessageBox::Answer(bool yes) {
    // A copy: the answer may open the box again with another callback.
    if (auto cb = callback) {
        cb(yes);
    }
}

// The look swaps sides and plates: NY has a red cancel at -125 and a green confirm at 125, YN a
// blue confirm at -125 and a grey cancel at 125.
UIMessageBoxNY* UIMessageBoxNY::Create(eng::GameObject* parent, const std::string& name, Look look) {
    bool ny = look == Look::NY;
    auto* self =
        BuildBox<UIMessageBoxNY>(parent, name, {ny ? "Btn_Green" : "Btn_Blue", "OK", ny ? 125.0f : -125.0f},
                                 {ny ? "Btn_Red" : "Btn_Grey", "CANCEL", ny ? -125.0f : 125.0f});
    self->uiConfirmText = Caption(self->uiConfirm);
    self->uiCancelText = Caption(self->uiCancel);
    self->labelFields["uiConfirmText"] = self->uiConfirmText;
    self->labelFields["uiCancelText"] = self->uiCancelText;
    return self;
}

void UIMessageBoxNY::Show(bool show, const std::string& text, std::function<void(bool)> cb, bool /*isRate*/) {
    callback = std::move(cb);
    if (!show) {
        StartClose();
        return;
    }
    // Every opening resets the labels, so a caller wanting its own must call SetButtonText after
    // Show.
    SetButtonText("OK", "CANCEL");
    Open(text);
}

void UIMessageBoxNY::SetButtonText(const std::string& okText, const std::string& cancelText) {
    uiConfirmText->SetKey(okText);
    uiCancelText->SetKey(cancelText);
}

void UIMessageBoxNY::Answer(bool yes) {
    // Copied for the same reason as in UIMessageBox: Show may replace callback while the answer is
    // running.
    if (auto cb = callback) {
        cb(yes);
    }
}

UIMessageBoxLoading* UIMessageBoxLoading::Create(eng::GameObject* parent, const std::string& name) {
    return BuildBox<UIMessageBoxLoading>(parent, name, {"Btn_Green", "OK", 125},
                                         {"Btn_Grey", "CANCEL", -125});
}

void UIMessageBoxLoading::Show(bool show, const std::string& text, std::function<void()> okCall,
                               std::function<void()> caneclCall) {
    if (!show) {
        StartClose();
    } else {
        Open(text);
    }
    // Both actions are replaced on hiding as well, so those of the previous question do not
    // linger.
    Okcallback = std::move(okCall);
    Cancelcallback = std::move(caneclCall);
}

void UIMessageBoxLoading::Answer(bool yes) {
    // Picks the action into a local copy, which stays valid if it calls Show; an empty one means
    // the box just closes.
    if (auto cb = yes ? Okcallback : Cancelcallback) {
        cb();
    }
}

} // namespace game
