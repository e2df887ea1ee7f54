// The calendar's reward pop-up for a newly solved day: a crown held up before it lands on its cell.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class Animation;
class GameObject;
} // namespace eng

namespace game {

// Show(true) shows the pop-up and plays its clip from the start; Show(false) hides it.
class UIDaily30GetCrown : public eng::Component {
  public:
    static constexpr const char* SHOW_ANI = "AM_Daily30GetCrown";

    eng::Animation* ani = nullptr;

    // Built hidden under parent (the calendar's frame), covering a width x height area.
    static UIDaily30GetCrown* Create(eng::GameObject* parent, float width, float height);
    void Show(bool show);
    bool IsShowing() const;
};

// The frame both reward pop-ups share, built hidden under parent as an object named name: a veil
// over width x height that blocks touches, and a plate with a caption around an empty "Image" for
// the caller to fill. Its clip clipName springs the plate up and swings the image once.
struct RewardPopup {
    eng::GameObject* root = nullptr;
    eng::GameObject* image = nullptr;
    eng::Animation* ani = nullptr;
};
RewardPopup BuildRewardPopup(eng::GameObject* parent, const char* name, const char* captionKey, float width,
                             float height, const char* clipName);

} // namespace game
