// What the game's script commands share: the program behind a run, and the controller they drive.
#pragma once

#include "engine/app/App.h"
#include "game/control/GameControl.h"

#include <functional>
#include <string>
#include <vector>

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

// A command without arguments that runs one controller operation and lets a frame pass.
inline eng::ScriptCommand ControllerCommand(std::string usage, std::function<void(GameControl&)> operation) {
    return {0, 0, std::move(usage), [operation](eng::ScriptRun& run, const std::vector<std::string>&) {
                GameControl* gc = Control(run);
                if (!gc) {
                    return eng::CommandResult::Failed;
                }
                operation(*gc);
                run.Yield();
                return eng::CommandResult::Done;
            }};
}

} // namespace game
