// Spins its object, for busy indicators.
#pragma once

#include "engine/core/Component.h"

namespace game {

// Every frame turns its object about the z axis by `speed` degrees, clockwise on screen (the angle
// decreases). The turn is per frame, not per second, so it follows the frame rate.
class RotationSelfTools : public eng::Component {
  public:
    float speed = 5; // degrees per frame

    void Update() override;
};

} // namespace game
