// Raises events when the screen size changes or the device turns to a landscape side.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace game {

// From Start, while alive and not locked: a change of the screen's width or height raises
// OnResolutionChange at once; a device orientation that is a landscape side (or unexpected) and
// differs from the class-wide `orientation` starts a check that waits one frame and, if the device
// still differs, stores it and raises OnOrientationChange. Every such change seen adds 0.1 s to the
// class-wide CheckDelay, the wait between two looks (0.15 s at first). The listeners are whatever
// the scene puts in the two lists; they run in list order.
class DeviceOrientationChange : public eng::Component {
  public:
    static constexpr float START_CHECK_DELAY = 0.15f;
    static inline int orientation = 0;
    static inline float CheckDelay = START_CHECK_DELAY;

    std::vector<std::function<void()>> OnResolutionChange;
    std::vector<std::function<void()>> OnOrientationChange;
    bool isAlive = false;
    bool lockOrientation = false;
    int resolution_x = 0;
    int resolution_y = 0;

    void Start() override;
    void OnDestroy() override { isAlive = false; }

  private:
    eng::Routine CheckForChange();
    eng::Routine CheckOrientation();
    static void Raise(const std::vector<std::function<void()>>& listeners);
};

} // namespace game
