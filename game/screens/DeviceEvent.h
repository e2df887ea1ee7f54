// Tells the main screen when the device turns to a landscape side.
#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace game {

// After Init, checks the device orientation once a frame while alive and not locked. Only turns to
// a landscape side (3, 4, or an unexpected value above 6) are stored and reported: unknown,
// portrait, upside-down, face-up and face-down are ignored, so turning back to portrait is not
// reported and a later turn to the same landscape side as before is not reported again. Watching
// stops for good when the component is destroyed.
class DeviceEvent : public eng::Component {
  public:
    using Callback = std::function<void(int)>;

    int orientation = 0; // the last device orientation reported
    bool isAlive = true;
    bool lockChange = false;
    Callback OnOrientationChange;
    float CheckDelay = 0.15f; // kept for the scene's settings; the watcher checks every frame

    void Init(Callback callback, bool lockChange);
    void SetCallback(Callback callback) { OnOrientationChange = std::move(callback); }
    void SetLocked(bool locked) { lockChange = locked; }

    void OnDestroy() override { isAlive = false; }

    // Whether a device orientation is one the watchers act on (a landscape side or unexpected).
    static bool IsReported(int deviceOrientation);

  private:
    eng::Routine Watch();
    eng::RoutineId watchId = 0;
};

} // namespace game
