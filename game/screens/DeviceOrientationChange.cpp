// The resolution and orientation watcher.
#include "game/screens/DeviceOrientationChange.h"

#include "engine/core/Engine.h"
#include "game/screens/DeviceEvent.h"
#include "game/util/Singleton.h"

namespace game {
namespace {
// The class-wide values belong to one run; a new engine starts from the first values again.
const bool registered = [] {
    SingletonRegistry::Register([] {
        DeviceOrientationChange::orientation = 0;
        DeviceOrientationChange::CheckDelay = DeviceOrientationChange::START_CHECK_DELAY;
    });
    return true;
}();
} // namespace

void DeviceOrientationChange::Start() {
    (void)registered;
    isAlive = true;
    lockOrientation = false;
    orientation = GetEngine().Device().deviceOrientation;
    StartRoutine(CheckForChange());
}

void DeviceOrientationChange::Raise(const std::vector<std::function<void()>>& listeners) {
    // A copy, so that a listener may change the list it is in.
    const auto copy = listeners;
    for (const auto& l : copy) {
        if (l) {
            l();
        }
    }
}

eng::Routine DeviceOrientationChange::CheckForChange() {
    const eng::DeviceInfo& device = GetEngine().Device();
    resolution_x = device.screenWidth;
    resolution_y = device.screenHeight;
    while (isAlive) {
        if (!lockOrientation) {
            if (device.screenWidth != resolution_x || device.screenHeight != resolution_y) {
                resolution_x = device.screenWidth;
                resolution_y = device.screenHeight;
                Raise(OnResolutionChange);
            }
            int o = device.deviceOrientation;
            if (DeviceEvent::IsReported(o) && o != orientation) {
                StartRoutine(CheckOrientation());
                CheckDelay += 0.1f;
            }
        }
        // What it looks for changes only with a window event, which wakes a still loop by itself.
        co_await eng::Seconds{CheckDelay, eng::WakeStill::No};
    }
}

eng::Routine DeviceOrientationChange::CheckOrientation() {
    co_await eng::NextFrame{};
    int o = GetEngine().Device().deviceOrientation;
    if (o != orientation) {
        orientation = o;
        Raise(OnOrientationChange);
    }
}

} // namespace game
