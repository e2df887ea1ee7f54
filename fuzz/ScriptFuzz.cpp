// Fuzz target: any text as a script is checked line by line against the engine's and the game's
// commands without a crash, and a refusal names the line in a bounded message.
#include "engine/app/App.h"
#include "engine/app/BuiltinCommands.h"
#include "fuzz/FuzzSupport.h"
#include "game/app/TableScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    static eng::AppContext* app = [] {
        auto* a = new eng::AppContext;
        eng::RegisterBuiltinCommands(a->script);
        game::RegisterTableCommands(*a);
        game::RegisterGameCommands(*a);
        return a;
    }();
    std::string error;
    if (!app->script.Load(fuzz::Text(data, size), error)) {
        fuzz::RequireShort(error);
        if (error.rfind("line ", 0) != 0) {
            std::abort();
        }
    }
    return 0;
}
