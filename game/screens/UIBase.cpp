// Showing, hiding and closing panels.
#include "game/screens/UIBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/SoundManager.h"

namespace game {
namespace {
// Switches plain panels on and off with their object, and takes a dialog through opening, closing
// and its callback. OnClose starts a close, and FinishClose ends it: directly when there is no
// animation, after the wait in Closing, or early through CompleteClose. The closing flag covers
// the time between, so that a second close is ignored and a reopening can stop the first.
void Play(const char* sound) {
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->PlaySound(sound);
    }
}
} // namespace

bool UIBase::IsShowing() const {
    return gameObject->ActiveSelf();
}

void UIBase::Show(bool show) {
    if (!show) {
        gameObject->SetActive(false);
        return;
    }
    gameObject->SetActive(true);
    SetMaskActive(gameObject, true);
    OnShow();
}

void UIBase::SetMaskActive(eng::GameObject* go, bool active) {
    eng::GameObject* mask = nullptr;
    for (const auto& child : go->Children()) {
        if (child->name == MASK_NAME) {
            mask = child.get();
            break;
        }
    }
    if (!mask) {
        return;
    }
    mask->SetActive(active);
    auto* sprite = mask->GetComponent<eng::Sprite>();
    if (!active || !sprite) {
        return;
    }
    // Anchored to the root's visible area rather than sized in pixels: the root's units are not
    // pixels, and a small or wide window would leave part of the table uncovered.
    auto* root = go->GetComponentInParent<eng::UIRoot>();
    sprite->anchors.enabled = true;
    sprite->anchors.target = root ? root->gameObject : nullptr;
    sprite->anchors.left = {0, 0};
    sprite->anchors.right = {1, 0};
    sprite->anchors.bottom = {0, 0};
    sprite->anchors.top = {1, 0};
    sprite->UpdateAnchors();
}

void UIDialog::Show(bool show, std::function<void()> callback) {
    if (!show) {
        OnClose();
        return;
    }
    // The routine has to stop here, or its FinishClose would later hide the dialog just opened.
    // The stopped close's callback is replaced below without having run.
    if (closing) {
        StopRoutine(closeRoutine);
        closing = false;
    }
    ++openCount;
    gameObject->SetAsLastSibling();
    closeCallback = std::move(callback);
    gameObject->SetActive(true);
    SetMaskActive(gameObject, true);
    OnShow();
    Play(OPEN_SOUND);
}

void UIDialog::PlayOpen() {
    if (ani) {
        ani->Play(openAniName);
    }
}

void UIDialog::OnClose() {
    SetMaskActive(gameObject, false);
    if (!IsShowing() || closing) {
        return;
    }
    Play(CLOSE_SOUND);
    closing = true;
    // With no animation the close ends inside this call, so the callback has already run when
    // OnClose returns.
    if (!ani) {
        FinishClose();
        return;
    }
    closeRoutine = StartRoutine(Closing());
}

eng::Routine UIDialog::Closing() {
    ani->Play(closeAniName);
    co_await eng::Seconds(closeWait);
    FinishClose();
}

void UIDialog::CompleteClose() {
    if (!closing) {
        return;
    }
    StopRoutine(closeRoutine);
    FinishClose();
}

void UIDialog::FinishClose() {
    // Cleared first: a callback that opens this dialog again must find it closed.
    closing = false;
    // If the count is 3 here and the callback opens the dialog again, it becomes 4; the two then
    // differ and the object stays active.
    int opened = openCount;
    if (closeCallback) {
        closeCallback();
    }
    if (openCount == opened) {
        gameObject->SetActive(false);
    }
}

// Covers a deactivation that bypasses FinishClose, such as the one-argument Show(false); a flag
// left set would make the next OnClose return early.
void UIDialog::OnDisable() {
    closing = false;
}

} // namespace game
