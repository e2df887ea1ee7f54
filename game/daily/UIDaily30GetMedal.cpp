// The medal pop-up.
#include "game/daily/UIDaily30GetMedal.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Sprite.h"
#include "game/daily/UIDaily30GetCrown.h"
#include "game/screens/ScreenParts.h"

#include <string>

namespace game {

// Puts three medal images into the shared reward frame and shows one of them at a time. Create
// stacks them all at the same spot, so Show has to switch off the ones not asked for before it
// plays the clip.
UIDaily30GetMedal* UIDaily30GetMedal::Create(eng::GameObject* parent, float width, float height) {
    RewardPopup popup = BuildRewardPopup(parent, "uiGetMedal", "MEDAL_EARNED", width, height, SHOW_ANI);
    auto* self = popup.root->AddComponent<UIDaily30GetMedal>();
    self->ani = popup.ani;
    const char* sprites[] = {"Medal_Bronze", "Medal_Silver", "Medal_Gold"};
    for (std::size_t i = 0; i < self->uiMedals.size(); ++i) {
        // The position in sprites becomes the index that Show takes, so 0 is bronze and 2 is gold;
        // both arrays need the same length.
        eng::Sprite* medal = AddFrame(popup.image, std::string("uiMedal") + std::to_string(i), sprites[i],
                                      {0, 0, 0}, 150, 200, 42);
        medal->type = eng::Sprite::Type::Simple;
        self->uiMedals[i] = medal->gameObject;
    }
    return self;
}

void UIDaily30GetMedal::Show(bool show, int index) {
    gameObject->SetActive(show);
    if (!show) {
        return;
    }
    for (std::size_t i = 0; i < uiMedals.size(); ++i) {
        // An index outside 0 to 2 matches no image, which leaves the plate empty and makes
        // ShownMedal return -1.
        uiMedals[i]->SetActive(static_cast<int>(i) == index);
    }
    if (ani) {
        ani->Play(SHOW_ANI);
    }
}

bool UIDaily30GetMedal::IsShowing() const {
    return gameObject->ActiveSelf();
}

int UIDaily30GetMedal::ShownMedal() const {
    for (std::size_t i = 0; i < uiMedals.size(); ++i) {
        if (uiMedals[i]->ActiveSelf()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace game
