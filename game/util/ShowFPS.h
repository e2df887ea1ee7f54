// A frame-rate readout for development builds.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace eng {
class Label;
}

namespace game {

// Counts frames and, whenever more than `f_UpdateInterval` seconds of real time have passed since
// `f_LastInterval`, sets `f_Fps` to the frames counted over the seconds passed and starts counting
// again. It adds a child "FPS" with a yellow label of size 60, 1000 by 1000 design units with its
// top-left corner at the object's origin, showing "FPS:" and `f_Fps` with two decimals; the owner
// places the object where the readout belongs.
class ShowFPS : public eng::Component {
  public:
    float f_UpdateInterval = 0.5f;
    float f_LastInterval = 0;
    int i_Frames = 0;
    float f_Fps = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // "FPS:" followed by f_Fps with two decimals.
    std::string Text() const;

  private:
    float RealSeconds() const;
    eng::Label* label = nullptr;
};

} // namespace game
