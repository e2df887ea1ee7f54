// The runner as the game sees it: the program behind a run, the game's hooks, and the entry point.
#pragma once

#include "engine/app/CommandLine.h"
#include "engine/app/Script.h"
#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/res/Localization.h"
#include "engine/res/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UISystem.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

struct AppContext;

// The running script's view of the program, handed to every command.
class AppScriptRun final : public ScriptRun {
  public:
    explicit AppScriptRun(AppContext& c) : app(c) {}
    AppContext& app;
};

struct AppContext {
    CommandLine options;
    Engine* engine = nullptr;
    Backend* backend = nullptr;
    UISystem* ui = nullptr;
    Script script;
    ManualClock* manualClock = nullptr; // headless only
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Localization> localization;

    // A point in design units of the current UI root (origin centre, y up) in screen pixels.
    Vec2 DesignToPixels(float x, float y) const;
    // Draws the current frame into a PNG; false with the reason in error.
    bool Screenshot(const std::filesystem::path& file, std::string& error);
    // Lets real time pass without frames (headless: the injected clock moves).
    void Sleep(double seconds);
};

struct GameHooks {
    std::string programName = "klondike";
    std::string version;   // what --version prints after the program's name
    std::string extraHelp; // appended to --help
    // Registers the scenes and the game's script commands; the engine then loads scene 0.
    std::function<void(AppContext&)> setup;
};

int RunApp(int argc, char** argv, const GameHooks& hooks);

// The folder of the running executable's resources ("res" beside it).
std::filesystem::path DefaultResourceFolder();
std::filesystem::path DefaultDataFolder();

} // namespace eng
