// The hint frame and the no-card-to-move dialog.
#include "game/control/UIHint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "game/control/PopClip.h"
#include "game/deals/Utils.h"
#include "game/util/GameAdHelper.h"

namespace game {

// Builds and drives two overlays: a stretchable frame that can pulse around hinted cards, and a
// modal dialog shown when no card can move. The frame is shown, sized and placed by separate
// calls; a pulse is started on top of that and Update takes the frame down when its time is up.
// Hide is the one path that runs the shared listeners; Show(false), which Update uses, does not.
// The dialog is filled anew on each showing, and both of its buttons end in the same delayed Close
// routine.
std::vector<std::function<void()>>& UIHint::OnHidden() {
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

UIHint* UIHint::Create(eng::GameObject* parent) {
    eng::GameObject* go = parent->CreateChild("UIHint", false);
    auto* layer = go->AddComponent<eng::Panel>();
    layer->depth = 950;
    layer->width = 0;
    layer->height = 0;
    eng::GameObject* frame = go->CreateChild("Frame");
    auto* self = go->AddComponent<UIHint>();
    self->uiHintSprite = frame->AddComponent<eng::Sprite>();
    self->uiHintSprite->SetSprite("HintFrame");
    self->uiHintSprite->type = eng::Sprite::Type::Sliced;
    self->uiTweenAlpha = frame->AddComponent<eng::TweenAlpha>();
    // One sweep from opaque to 0.25 alpha takes 0.6 seconds and PingPong runs it back, so a full
    // pulse lasts 1.2 seconds. The tween stays disabled until PlayShiningAni(true).
    self->uiTweenAlpha->from = 1;
    self->uiTweenAlpha->to = 0.25f;
    self->uiTweenAlpha->duration = 0.6f;
    self->uiTweenAlpha->style = eng::Tween::Style::PingPong;
    self->uiTweenAlpha->SetEnabled(false);
    return self;
}

bool UIHint::IsShowing() const {
    return gameObject->ActiveSelf();
}

void UIHint::Show(bool s) {
    gameObject->SetActive(s);
    show = s;
    // Showing or hiding ends a running pulse, so a caller who wants the frame to shine must call
    // PlayShiningAni(true) after Show(true), not before.
    PlayShiningAni(false);
    if (s) {
        // A stopped tween can leave the sprite anywhere between 1 and 0.25 alpha, so full opacity
        // is put back here.
        uiHintSprite->SetAlpha(1);
    }
}

void UIHint::SetSize(float width, float height) {
    float pad = 33;
    if (GameAdHelper::GetOrientationIsLanscape()) {
        int h = static_cast<int>(height);
        // In landscape the extra height shrinks as the target grows. A height of 300 gets 13 and
        // becomes 313, while 500 gets -16 and becomes 484. Heights up to 200 or above 540 keep the
        // portrait value of 33. The bands test the truncated height, so 340.9 counts as 340.
        pad = h >= 201 && h <= 340   ? 13
              : h >= 341 && h <= 400 ? 5
              : h >= 401 && h <= 460 ? -3
              : h >= 461 && h <= 540 ? -16
                                     : 33;
    }
    eng::Log("==height==" + std::to_string(height));
    eng::Log("===tmp===" + std::to_string(pad));
    uiHintSprite->SetSize(width + 41, height + pad);
}

void UIHint::SetPosition(eng::Vec3 pos) {
    gameObject->localPosition = {pos.x, pos.y - 2, pos.z};
}

void UIHint::PlayShiningAni(bool play) {
    playAni = play;
    if (play) {
        uiTweenAlpha->ResetToBeginning();
        uiTweenAlpha->PlayForward();
        shiningTime = Utils::GetUnixTime();
    } else {
        uiTweenAlpha->SetEnabled(false);
        shiningTime = 0;
    }
}

void UIHint::Hide() {
    gameObject->SetActive(false);
    show = false;
    // The list is copied before the loop, so a listener that adds or removes entries cannot
    // invalidate the iteration. The list is static, so hiding one hint notifies the listeners of
    // all hints.
    auto listeners = OnHidden();
    for (auto& l : listeners) {
        if (l) {
            l();
        }
    }
}

void UIHint::Update() {
    // Times are whole seconds and the comparison is strict: a shine started at 100 is still up at
    // 107 and goes at 108. The wake-up below asks for that same moment, (100 + 7 + 1) * 1000 =
    // 108000 ms, and widens to 64 bits first because present-day milliseconds overflow an int.
    if (show && playAni && Utils::GetUnixTime() - shiningTime > SHINE_SECONDS) {
        Show(false);
    } else if (show && playAni) {
        // Hidden in the first second past the shine, even on a table that stands still.
        GetEngine().WakeAtUnixMilliseconds((static_cast<std::int64_t>(shiningTime) + SHINE_SECONDS + 1) *
                                           1000);
    }
}

namespace {
// Leaves the label empty and attaches no click handler; the caller sets the caption through
// labelOut and adds its own handler.
eng::Button* AddButton(eng::GameObject* parent, const char* name, const char* sprite, eng::Vec3 pos,
                       eng::Label** labelOut) {
    eng::GameObject* go = parent->CreateChild(name);
    go->localPosition = pos;
    auto* plate = go->AddComponent<eng::Sprite>();
    plate->SetSprite(sprite);
    plate->type = eng::Sprite::Type::Sliced;
    plate->width = 240;
    plate->height = 96;
    plate->touchable = true;
    plate->depth = 2;
    auto* button = go->AddComponent<eng::Button>();
    eng::GameObject* text = go->CreateChild("Label");
    auto* label = text->AddComponent<eng::Label>();
    label->font = "bold";
    label->fontSize = 38;
    label->width = 210;
    label->height = 70;
    label->depth = 3;
    *labelOut = label;
    return button;
}

std::string Text(const std::string& key, const char* fallback) {
    std::string t = Utils::GetLocalizationValue(key);
    // Getting the key itself back is taken to mean that there is no translation, and the English
    // fallback is used.
    return t == key ? fallback : t;
}
} // namespace

UINoCardToMove* UINoCardToMove::Create(eng::GameObject* parent) {
    eng::GameObject* go = parent->CreateChild("UINoCardToMove", false);
    auto* layer = go->AddComponent<eng::Panel>();
    layer->depth = 4000;
    layer->anchors.enabled = true;
    auto* mask = go->AddComponent<eng::Sprite>();
    mask->color = eng::Color::Rgb(0x000000, 0.45f);
    mask->anchors.enabled = true;
    mask->touchable = true; // the table behind cannot be touched
    eng::GameObject* anim = go->CreateChild("Animation");
    auto* animation = anim->AddComponent<eng::Animation>();
    animation->AddClip(PopClip(aniOpenName, 0.7f, 1));
    animation->AddClip(PopClip(aniCloseName, 1, 0.7f));
    eng::GameObject* box = anim->CreateChild("Tipx_Box");
    auto* frame = box->AddComponent<eng::Sprite>();
    frame->SetSprite("Dialog_Frame");
    frame->type = eng::Sprite::Type::Sliced;
    frame->width = 560;
    frame->height = 340;
    frame->depth = 1;
    eng::GameObject* tabs = box->CreateChild("Tabs");
    eng::GameObject* message = tabs->CreateChild("Label");
    message->localPosition = {0, 60, 0};
    auto* text = message->AddComponent<eng::Label>();
    text->fontSize = 36;
    text->width = 500;
    text->height = 120;
    text->multiLine = true;
    text->color = eng::Color::Rgb(0x3a2a14);
    text->depth = 2;
    auto* self = go->AddComponent<UINoCardToMove>();
    eng::Label* newGameLabel = nullptr;
    eng::Label* cancelLabel = nullptr;
    eng::Button* newGame = AddButton(tabs, "Button_NewGame", "Btn_Green", {130, -80, 0}, &newGameLabel);
    eng::Button* cancel = AddButton(tabs, "Button_Cancel", "Btn_Grey", {-130, -80, 0}, &cancelLabel);
    cancelLabel->SetText(Text("CANCEL", "Cancel"));
    newGame->onClick.push_back([self] { self->OnNewGame(); });
    cancel->onClick.push_back([self] { self->OnCancel(); });
    return self;
}

bool UINoCardToMove::IsShowing() const {
    return gameObject->ActiveSelf();
}

void UINoCardToMove::Show(bool showIt, const std::string& text, const std::string& uiNewGameText,
                          std::function<void()> cb) {
    // The callback is replaced on hiding too, so Show(false, ...) drops the one given when the
    // dialog was opened.
    callback = std::move(cb);
    if (!showIt) {
        if (IsShowing()) {
            StartRoutine(Close());
        }
        return;
    }
    gameObject->SetAsLastSibling();
    // These paths repeat the child names given in Create. A child renamed there is no longer found
    // here, and its text silently stays as it was.
    if (auto* label = gameObject->Find("Animation/Tipx_Box/Tabs/Label")) {
        label->GetComponent<eng::Label>()->SetText(text);
    }
    if (auto* label = gameObject->Find("Animation/Tipx_Box/Tabs/Button_NewGame/Label")) {
        label->GetComponent<eng::Label>()->SetText(
            Text(uiNewGameText, uiNewGameText == "REPLAY" ? "Replay" : "New Game"));
    }
    gameObject->SetActive(true);
    if (auto* anim = gameObject->Find("Animation")) {
        anim->GetComponent<eng::Animation>()->Play(aniOpenName);
    }
}

void UINoCardToMove::OnNewGame() {
    // The callback may call Show again and replace the member while it runs; the local copy keeps
    // the running function alive.
    auto cb = callback;
    if (cb) {
        cb();
    }
    StartRoutine(Close());
}

void UINoCardToMove::OnCancel() {
    StartRoutine(Close());
}

eng::Routine UINoCardToMove::Close() {
    if (auto* anim = gameObject->Find("Animation")) {
        anim->GetComponent<eng::Animation>()->Play(aniCloseName);
    }
    // Gives the closing clip time to play before the object goes inactive. IsShowing stays true
    // during this quarter second.
    co_await eng::Seconds(0.25);
    gameObject->SetActive(false);
}

} // namespace game
