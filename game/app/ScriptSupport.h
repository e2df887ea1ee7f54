// What the game's script commands share: the program behind a run, and the controller they drive.
#pragma once

#include "engine/app/App.h"
#include "game/control/GameControl.h"

namespace game {

inline eng::AppContext& App(eng::ScriptRun& run) {
    return static_cast<eng::AppScriptRun&>(run).app;
}

// The controller, or nullptr with the run failed when the game scene is not there yet.
inline GameControl* Control(eng::ScriptRun& run) {
    GameControl* gc = GameControl::gameControl;
    if (!gc) {
        run.Fail("the game scene is not loaded yet (wait for the boot scene)");
    }
    return gc;
}

} // namespace game
