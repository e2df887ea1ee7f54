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

// Builds, hidden under parent, a pop-up object named name: a veil over width x height that blocks
// touches, and a plate ("Content") with a caption. Its clip clipName springs the plate up and swings
// the child "Content/Image" that the caller adds. Returns the plate; the animation lands in *ani.
eng::GameObject* BuildRewardPopup(eng::GameObject* parent, const char* name, const char* captionKey,
                                  float width, float height, const char* clipName, eng::Animation** ani);

} // namespace game
