// The frame loop of a run whose services are open and whose game is set up.
#pragma once

#include "engine/app/App.h"

#include <string>

namespace eng {

// Loads scene 0, plays the script (if any) between frames and runs frames until the run ends: the
// window closes, the game quits, the script ends (headless, or with --screenshot), or 4 seconds of
// game time pass in an unscripted headless run. Returns the exit status; messages name program.
int RunFrameLoop(AppContext& app, const std::string& program);

} // namespace eng
