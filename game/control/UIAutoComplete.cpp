// The automatic-completion offer.
#include "game/control/UIAutoComplete.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/control/PopClip.h"
#include "game/deals/Utils.h"
#include "game/settings/GameSetting.h"

namespace game {
// Builds the one-button panel and runs it from opening to closing. Show stores the caller's
// callback and plays the opening clip; a press on the button hands true to that callback, then
// Close plays the closing clip and deactivates the object. IsShowing reads the object's active
// state, so it stays true until Close has finished.
UIAutoComplete* UIAutoComplete::Create(eng::GameObject* parent) {
    eng::GameObject* go = parent->CreateChild("UIAutoComplete", false);
    auto* layer = go->AddComponent<eng::Panel>();
    layer->depth = 3000;
    layer->width = 360;
    layer->height = 112;
    layer->anchors.enabled = true;
    // Both side anchors hang on the parent's middle, 180 each way for the width of 360; 650 to 762
    // gives the height of 112.
    layer->anchors.left = {0.5f, -180};
    layer->anchors.right = {0.5f, 180};
    layer->anchors.bottom = {0, 650};
    layer->anchors.top = {0, 762};
    auto* self = go->AddComponent<UIAutoComplete>();
    self->uiWidget = layer;
    self->animation = go->AddComponent<eng::Animation>();
    const Fade fadeIn{0, 1}, fadeOut{1, 0};
    self->animation->AddClip(PopClip("AM_AutoComplete_Show", 0.6f, 1, &fadeIn));
    self->animation->AddClip(PopClip("AM_AutoComplete_hide", 1, 0.6f, &fadeOut));

    eng::GameObject* buttonGo = go->CreateChild("uiConfirm");
    auto* plate = buttonGo->AddComponent<eng::Sprite>();
    plate->SetSprite("Btn_Green");
    plate->type = eng::Sprite::Type::Sliced;
    plate->width = 360;
    plate->height = 112;
    plate->touchable = true;
    self->uiConfirm = buttonGo->AddComponent<eng::Button>();
    self->uiConfirm->onClick.push_back([self] { self->OnConfirmBtn(); });
    eng::GameObject* caption = buttonGo->CreateChild("Label");
    auto* text = caption->AddComponent<eng::Label>();
    // When the lookup returns the key itself, the caption falls back to mixed case.
    text->SetText(Utils::GetLocalizationValue("AUTO COMPLETE") == "AUTO COMPLETE"
                      ? "Auto Complete"
                      : Utils::GetLocalizationValue("AUTO COMPLETE"));
    text->font = "bold";
    text->fontSize = 44;
    text->width = 320;
    text->height = 80;
    text->depth = 1;
    return self;
}

bool UIAutoComplete::IsShowing() const {
    return gameObject->ActiveSelf();
}

void UIAutoComplete::Show(bool show, std::function<void(bool)> cb) {
    // Replaced on hiding as well, so Show(false, nullptr) drops the earlier callback.
    callback = std::move(cb);
    if (show) {
        // Stops a Close still waiting, which would otherwise deactivate the reopened panel.
        StopAllRoutines();
        gameObject->SetActive(true);
        animation->Play("AM_AutoComplete_Show");
    } else if (IsShowing()) {
        StartRoutine(Close());
    }
}

void UIAutoComplete::SetLayout() {
    if (!IsShowing()) {
        return;
    }
    GameSetting* settings = GameSetting::Instance();
    // Orientation 1 puts the panel at 380 to 492; otherwise, or without settings, it keeps 650 to
    // 762.
    float bottom = settings && settings->orientation == 1 ? 380.0f : 650.0f;
    uiWidget->anchors.bottom.absolute = bottom;
    uiWidget->anchors.top.absolute = bottom + 112;
    eng::Log("==uiWidget.bottomAnchor.absolute==" + std::to_string(bottom));
}

void UIAutoComplete::OnConfirmBtn() {
    if (!IsShowing()) {
        return;
    }
    // Moved out before the call, since the callback may lead back into Show, which overwrites the
    // member. A second press during closing then finds nothing to call.
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) {
        cb(true);
    }
    StartRoutine(Close());
}

eng::Routine UIAutoComplete::Close() {
    animation->Play("AM_AutoComplete_hide");
    // Slightly longer than the clip's default 0.2 seconds, so the fade can end before the panel
    // goes.
    co_await eng::Seconds(0.25);
    gameObject->SetActive(false);
}

} // namespace game
