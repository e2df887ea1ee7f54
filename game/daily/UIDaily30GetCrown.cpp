// The crown pop-up, and the frame both reward pop-ups share.
#include "game/daily/UIDaily30GetCrown.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Sprite.h"
#include "game/screens/ScreenParts.h"

namespace game {

// Builds the hidden veil and plate that both reward pop-ups share, and the crown pop-up made from
// them. The clip finds its targets by path, so the child names Veil, Content and Image must stay
// in step with the track paths. Create puts the crown into the returned image and keeps the
// animation, which Show later starts by clip name.
RewardPopup BuildRewardPopup(eng::GameObject* parent, const char* name, const char* captionKey, float width,
                             float height, const char* clipName) {
    eng::GameObject* go = parent->CreateChild(name, false);
    // A dim veil over the calendar that also swallows touches while the reward plays.
    eng::Sprite* veil = AddFrame(go, "Veil", "Mask", {0, 0, 0}, width, height, 40);
    veil->touchable = true;
    eng::GameObject* content = go->CreateChild("Content");
    AddFrame(content, "Plate", "Tip_Box", {0, 0, 0}, 420, 380, 41);
    eng::Label* caption = AddLabel(content, "Caption", captionKey, {0, -130, 0}, 380, 60, 34, 43);
    caption->font = "bold";
    eng::GameObject* image = content->CreateChild("Image");
    image->localPosition = {0, 30, 0};
    auto* ani = go->AddComponent<eng::Animation>();
    // The plate springs up from small while the image inside it swings once.
    eng::AnimationClip clip;
    clip.name = clipName;
    // The length reaches the last swing key at 1.2; the fade is done by 0.25 and the scale by 0.4.
    clip.length = 1.2f;
    eng::AnimationTrack scale;
    scale.path = "Content";
    scale.property = eng::AnimationTrack::Property::Scale;
    scale.keys = {{0, {0.2f, 0.2f, 1}}, {0.25f, {1.12f, 1.12f, 1}}, {0.4f, {1, 1, 1}}};
    eng::AnimationTrack alpha;
    alpha.path = "Veil";
    alpha.property = eng::AnimationTrack::Property::Alpha;
    alpha.keys = {{0, {0, 0, 0}}, {0.25f, {1, 0, 0}}};
    eng::AnimationTrack swing;
    swing.path = "Content/Image";
    swing.property = eng::AnimationTrack::Property::Rotation;
    // The swing starts at 0.3, while the plate is still settling, and ends on 0 so the image comes
    // to rest upright.
    swing.keys = {{0.3f, {0, 0, 0}}, {0.55f, {-12, 0, 0}}, {0.85f, {10, 0, 0}}, {1.2f, {0, 0, 0}}};
    clip.tracks = {scale, alpha, swing};
    ani->AddClip(clip);
    return {go, image, ani};
}

UIDaily30GetCrown* UIDaily30GetCrown::Create(eng::GameObject* parent, float width, float height) {
    RewardPopup popup = BuildRewardPopup(parent, "uiGetCrown", "CROWN_EARNED", width, height, SHOW_ANI);
    // Depth 42 puts the crown between the plate at 41 and the caption at 43.
    AddFrame(popup.image, "Crown", "Crown", {0, 0, 0}, 224, 184, 42)->type = eng::Sprite::Type::Simple;
    auto* self = popup.root->AddComponent<UIDaily30GetCrown>();
    self->ani = popup.ani;
    return self;
}

// The object is made active before the clip starts. With no animation set the pop-up still shows,
// just without movement.
void UIDaily30GetCrown::Show(bool show) {
    gameObject->SetActive(show);
    if (show && ani) {
        ani->Play(SHOW_ANI);
    }
}

bool UIDaily30GetCrown::IsShowing() const {
    return gameObject->ActiveSelf();
}

} // namespace game
