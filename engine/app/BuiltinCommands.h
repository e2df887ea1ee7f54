// The script commands every program has: time, input, the device, pictures and the process.
#pragma once

#include "engine/app/Script.h"

namespace eng {

// Registers them all; each command reaches the program through the run (an AppScriptRun). A
// command's arguments are checked before it touches the program.
void RegisterBuiltinCommands(Script& script);

} // namespace eng
