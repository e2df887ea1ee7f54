// The device-orientation watcher of the main screen.
#include "game/screens/DeviceEvent.h"

#include "engine/core/Device.h"
#include "engine/core/Engine.h"

namespace game {

bool DeviceEvent::IsReported(int o) {
    switch (o) {
    case eng::ORIENTATION_UNKNOWN:
    case eng::ORIENTATION_PORTRAIT:
    case eng::ORIENTATION_PORTRAIT_UPSIDE_DOWN:
    case eng::ORIENTATION_FACE_UP:
    case eng::ORIENTATION_FACE_DOWN:
        return false;
    default:
        return true;
    }
}

void DeviceEvent::Init(Callback callback, bool locked) {
    OnOrientationChange = std::move(callback);
    lockChange = locked;
    // The starting side is the baseline, set before the watcher starts, so a device already in
    // landscape causes no report until it turns to the other side.
    orientation = GetEngine().Device().deviceOrientation;
    if (watchId != 0) {
        StopRoutine(watchId); // a second Init must not double the reports
    }
    watchId = StartRoutine(Watch());
}

eng::Routine DeviceEvent::Watch() {
    while (isAlive) {
        // While locked, orientation keeps its old value, so a turn made meanwhile is reported
        // after unlocking if the device still lies that way.
        if (!lockChange) {
            int o = GetEngine().Device().deviceOrientation;
            if (IsReported(o) && o != orientation) {
                // Stored before the call, so the callback reads the new value, and stored even
                // with no callback set.
                orientation = o;
                if (OnOrientationChange) {
                    OnOrientationChange(o);
                }
            }
        }
        co_await eng::NextFrame{};
    }
}

} // namespace game
