// The program's "today": the local date and time taken once at start-up.
#pragma once

#include "engine/core/Clock.h"
#include "game/util/Singleton.h"

namespace game {

// `now` is the device's local date and time when the component was created or StartSyncTime last
// ran; it is never advanced, so a run that passes midnight keeps its start date as today until the
// next start. `running` is -1 while `now` is being set and 0 once it holds a time.
class NtpClient : public Singleton<NtpClient> {
  public:
    eng::LocalDateTime now;
    int running = -1;

    void Awake() override { StartSyncTime(); }
    // Takes the device's local date and time again. Called once during start-up.
    void StartSyncTime();
};

} // namespace game
