// The calendar's reward pop-up for a medal of the month: 10 days, 20 days or every day solved.
#pragma once

#include "engine/core/Component.h"

#include <array>

namespace eng {
class Animation;
} // namespace eng

namespace game {

// Show(true, index) shows the pop-up with only medal image index (0, 1, 2) and plays its clip from
// the start; Show(false, ...) hides it.
class UIDaily30GetMedal : public eng::Component {
  public:
    static constexpr const char* SHOW_ANI = "AM_Daily30GetMedal";

    std::array<eng::GameObject*, 3> uiMedals{};
    eng::Animation* ani = nullptr;

    static UIDaily30GetMedal* Create(eng::GameObject* parent, float width, float height);
    void Show(bool show, int index);
    bool IsShowing() const;
    // The medal image showing, or -1.
    int ShownMedal() const;
};

} // namespace game
