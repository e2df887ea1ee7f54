// The boot scene: prepares the managers that must exist early, one a frame, waits 2.5 seconds and
// loads the game scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace game {

class LoginScene : public eng::Component {
  public:
    static constexpr double WAIT_SECONDS = 2.5;
    void Start() override;

    // Builds the boot scene (scene index 0).
    static void Build(eng::Engine& engine);

  private:
    eng::Routine Prepare();
};

} // namespace game
