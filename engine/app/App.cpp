// The program's entry: the command line, the services, the game's set-up, then the frame loop.
#include "engine/app/App.h"

#include "engine/app/AppLoop.h"
#include "engine/app/AppServices.h"
#include "engine/app/BuiltinCommands.h"
#include "engine/core/Log.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <sstream>
#include <thread>

namespace eng {
namespace fs = std::filesystem;

namespace {
// The exit status when the command line already ends the run (help, or an error), else nothing.
std::optional<int> ReadCommandLine(int argc, char** argv, const GameHooks& hooks, CommandLine& options) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    if (!ParseCommandLine(args, options, error)) {
        std::cerr << hooks.programName << ": " << error << "\n\n" << CommandLineUsage(hooks.programName);
        return 2;
    }
    if (options.help) {
        std::cout << CommandLineUsage(hooks.programName) << hooks.extraHelp;
        return 0;
    }
    if (options.version) {
        std::cout << hooks.programName << " " << (hooks.version.empty() ? "(unversioned)" : hooks.version)
                  << "\n";
        return 0;
    }
    // An output file goes where it is asked for or nowhere: no folder is made for it.
    if (std::string why; !options.screenshotFile.empty() && !CheckOutputFile(options.screenshotFile, why)) {
        std::cerr << hooks.programName << ": --screenshot: " << why << "\n";
        return 2;
    }
    return std::nullopt;
}

// The text of the script file ("" without one); false, with a message, when it cannot be read.
bool ReadScriptFile(const fs::path& file, const std::string& program, std::string& text) {
    if (file.empty()) {
        return true;
    }
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        std::cerr << program << ": --script " << file.string() << " is a folder, not a script file\n";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << program << ": --script: cannot read " << file.string() << "\n";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// A data folder given on the command line must be a folder, or a path where one can be made.
bool CheckDataFolder(const fs::path& folder, const std::string& program) {
    std::error_code ec;
    if (!folder.empty() && fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        std::cerr << program << ": --data-dir " << folder.string() << " is a file, not a folder\n";
        return false;
    }
    return true;
}

// The engine's commands, then the game's scenes and commands; then the script is checked against them.
bool SetUpGame(AppContext& app, const GameHooks& hooks, const std::string& scriptText) {
    RegisterBuiltinCommands(app.script);
    if (hooks.setup) {
        hooks.setup(app);
    }
    const fs::path& file = app.options.scriptFile;
    std::string error;
    if (!file.empty() && !app.script.Load(scriptText, error)) {
        std::cerr << hooks.programName << ": " << file.string() << ": " << error << "\n";
        return false;
    }
    return true;
}
} // namespace

Vec2 AppContext::DesignToPixels(float x, float y) const {
    if (const UIRoot* root = engine->FindObjectOfType<UIRoot>()) {
        return root->RootToScreen({x, y});
    }
    const DeviceInfo& d = engine->Device();
    float unitsHigh = d.screenWidth > d.screenHeight ? 720.0f : 1280.0f;
    float k = d.screenHeight / unitsHigh;
    return {d.screenWidth * 0.5f + x * k, d.screenHeight * 0.5f - y * k};
}

bool AppContext::Screenshot(const fs::path& file, std::string& error) {
    if (!CheckOutputFile(file, error)) {
        return false;
    }
    Renderer& r = backend->GetRenderer();
    r.RequestCapture(file);
    ui->Draw(r, true);
    error = r.TakeCaptureError();
    if (error.empty()) {
        Log("screenshot " + file.string() + " (" + std::to_string(ui->LastQuadCount()) + " quads)");
    }
    return error.empty();
}

void AppContext::Sleep(double seconds) {
    if (manualClock) {
        manualClock->AdvanceMilliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
    } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

// The terminal shows warnings and errors, unless the command line or the environment asks for all.
static void ChooseTerminalLevel(const CommandLine& options) {
    const char* env = std::getenv(VERBOSE_ENVIRONMENT);
    bool verbose = options.verbose || (env && *env && std::string(env) != "0");
    SetLogTerminalLevel(verbose ? LogLevel::Info : LogLevel::Warning);
}

// The renderer's and the libraries' threads (thirty of them with a software GPU) each malloc a
// little once; an arena apiece would keep its pages for the whole run.
static void TuneAllocator() {
    mallopt(M_ARENA_MAX, 2);
}

int RunApp(int argc, char** argv, const GameHooks& hooks) {
    TuneAllocator();
    AppContext app;
    if (std::optional<int> done = ReadCommandLine(argc, argv, hooks, app.options)) {
        return *done;
    }
    ChooseTerminalLevel(app.options);
    std::string scriptText;
    if (!CheckDataFolder(app.options.dataDir, hooks.programName) ||
        !ReadScriptFile(app.options.scriptFile, hooks.programName, scriptText)) {
        return 2;
    }
    AppSession session; // after app: closed before the store and resources it uses
    if (!OpenServices(app, session, hooks.programName)) {
        return 1;
    }
    if (!SetUpGame(app, hooks, scriptText)) {
        return 2;
    }
    return RunFrameLoop(app, hooks.programName);
}

} // namespace eng
