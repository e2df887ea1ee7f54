// Program start-up, the built-in script commands and the frame loop.
#include "engine/app/App.h"

#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlRenderer.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;

namespace {
constexpr double UNSCRIPTED_HEADLESS_SECONDS = 4.0;

AppContext& App(ScriptRun& run) {
    return static_cast<AppScriptRun&>(run).app;
}

bool Floats(ScriptRun& run, const std::vector<std::string>& args, std::size_t count, float* out) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!ScriptRun::ParseFloat(args[i], out[i])) {
            run.Fail("'" + args[i] + "' is not a number");
            return false;
        }
    }
    return true;
}

// A press, moves and a release spread over frames.
struct Gesture {
    Vec2 from, to;
    int frames = 1;
    int done = -1;
};

void RegisterBuiltins(AppContext& app) {
    Script& s = app.script;
    s.Register("wait", {1, 1, "wait SECONDS", [](ScriptRun& run, const std::vector<std::string>& a) {
                            float sec;
                            if (!Floats(run, a, 1, &sec) || sec < 0) {
                                run.Fail("wait wants seconds >= 0");
                                return CommandResult::Failed;
                            }
                            run.WaitSeconds(sec);
                            return CommandResult::Done;
                        }});
    s.Register("frames", {1, 1, "frames N", [](ScriptRun& run, const std::vector<std::string>& a) {
                              long long n;
                              if (!ScriptRun::ParseInt(a[0], n) || n < 0 || n > 100000000) {
                                  run.Fail("frames wants a count >= 0");
                                  return CommandResult::Failed;
                              }
                              run.WaitFrames(static_cast<int>(n));
                              return CommandResult::Done;
                          }});
    s.Register("tap", {2, 2, "tap X Y", [](ScriptRun& run, const std::vector<std::string>& a) {
                           float v[2];
                           if (!Floats(run, a, 2, v)) {
                               return CommandResult::Failed;
                           }
                           AppContext& app = App(run);
                           Vec2 p = app.DesignToPixels(v[0], v[1]);
                           app.engine->QueuePointer({PointerPhase::Down, 0, p.x, p.y});
                           app.engine->QueuePointer({PointerPhase::Up, 0, p.x, p.y});
                           run.Yield();
                           return CommandResult::Done;
                       }});
    auto gesture = std::make_shared<Gesture>();
    s.Register("drag", {4, 5, "drag X1 Y1 X2 Y2 [SECONDS]",
                        [gesture](ScriptRun& run, const std::vector<std::string>& a) {
                            AppContext& app = App(run);
                            Gesture& g = *gesture;
                            if (run.FirstCall()) {
                                float v[5] = {0, 0, 0, 0, 0.3f};
                                if (!Floats(run, a, a.size(), v) || v[4] < 0) {
                                    return CommandResult::Failed;
                                }
                                g.from = app.DesignToPixels(v[0], v[1]);
                                g.to = app.DesignToPixels(v[2], v[3]);
                                g.frames = std::max(2, static_cast<int>(std::lround(v[4] * 60)));
                                g.done = 0;
                                app.engine->QueuePointer({PointerPhase::Down, 0, g.from.x, g.from.y});
                                return CommandResult::Again;
                            }
                            ++g.done;
                            float t = std::min(1.0f, static_cast<float>(g.done) / g.frames);
                            Vec2 p = g.from + (g.to - g.from) * t;
                            app.engine->QueuePointer({PointerPhase::Move, 0, p.x, p.y});
                            if (g.done < g.frames) {
                                return CommandResult::Again;
                            }
                            app.engine->QueuePointer({PointerPhase::Up, 0, g.to.x, g.to.y});
                            run.Yield();
                            return CommandResult::Done;
                        }});
    s.Register("key", {1, 1, "key NAME", [](ScriptRun& run, const std::vector<std::string>& a) {
                           App(run).engine->QueueKey({a[0]});
                           run.Yield();
                           return CommandResult::Done;
                       }});
    s.Register("pause", {0, 0, "pause", [](ScriptRun& run, const std::vector<std::string>&) {
                             App(run).engine->SendApplicationPause(true);
                             return CommandResult::Done;
                         }});
    s.Register("resume", {0, 0, "resume", [](ScriptRun& run, const std::vector<std::string>&) {
                              App(run).engine->SendApplicationPause(false);
                              App(run).engine->SendApplicationFocus(true);
                              run.Yield();
                              return CommandResult::Done;
                          }});
    s.Register("resize", {2, 2, "resize W H", [](ScriptRun& run, const std::vector<std::string>& a) {
                              long long w, h;
                              if (!ScriptRun::ParseInt(a[0], w) || !ScriptRun::ParseInt(a[1], h) || w < 64 ||
                                  h < 64 || w > 8192 || h > 8192) {
                                  run.Fail("resize wants W and H in pixels, 64 to 8192");
                                  return CommandResult::Failed;
                              }
                              AppContext& app = App(run);
                              app.backend->Resize(static_cast<int>(w), static_cast<int>(h),
                                                  app.engine->Device());
                              run.Yield();
                              return CommandResult::Done;
                          }});
    s.Register("screenshot", {1, 1, "screenshot FILE", [](ScriptRun& run, const std::vector<std::string>& a) {
                                  std::string err;
                                  if (!App(run).Screenshot(a[0], err)) {
                                      run.Fail(err);
                                      return CommandResult::Failed;
                                  }
                                  return CommandResult::Done;
                              }});
    s.Register("sleep", {1, 1, "sleep SECONDS", [](ScriptRun& run, const std::vector<std::string>& a) {
                             float sec;
                             if (!Floats(run, a, 1, &sec) || sec < 0 || sec > 1e7) {
                                 run.Fail("sleep wants seconds >= 0");
                                 return CommandResult::Failed;
                             }
                             App(run).Sleep(sec);
                             return CommandResult::Done;
                         }});
    s.Register("kill", {0, 0, "kill", [](ScriptRun&, const std::vector<std::string>&) {
                            // Dies at once, as a crash or the system's task killer would end it.
                            std::fflush(nullptr);
                            ::kill(::getpid(), SIGKILL);
                            return CommandResult::Done;
                        }});
    s.Register("quit", {0, 0, "quit", [](ScriptRun& run, const std::vector<std::string>&) {
                            run.Quit(0);
                            return CommandResult::Done;
                        }});
}

} // namespace

fs::path DefaultResourceFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path res = exe.parent_path() / "res";
        if (fs::is_directory(res, ec)) {
            return res;
        }
    }
    return fs::current_path(ec) / "res";
}

fs::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return fs::path(xdg) / "klondike";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "klondike";
    }
    return fs::path("klondike-data");
}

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

int RunApp(int argc, char** argv, const GameHooks& hooks) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppContext app;
    std::string error;
    if (!ParseCommandLine(args, app.options, error)) {
        std::cerr << hooks.programName << ": " << error << "\n\n" << CommandLineUsage(hooks.programName);
        return 2;
    }
    if (app.options.help) {
        std::cout << CommandLineUsage(hooks.programName) << hooks.extraHelp;
        return 0;
    }
    const CommandLine& opt = app.options;

    std::string scriptText;
    if (!opt.scriptFile.empty()) {
        std::ifstream in(opt.scriptFile, std::ios::binary);
        if (!in) {
            std::cerr << hooks.programName << ": cannot read script " << opt.scriptFile.string() << "\n";
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        scriptText = ss.str();
    }

    // Declared before the engine so that it outlives it: the scene's teardown still releases
    // textures through the renderer.
    std::unique_ptr<Backend> backend;
    std::unique_ptr<ClockSource> clock;
    if (opt.headless) {
        LocalDateTime start;
        if (opt.clock) {
            start = *opt.clock;
        } else {
            start = SystemClock().LocalNow();
        }
        auto manual = std::make_unique<ManualClock>(start);
        app.manualClock = manual.get();
        clock = std::move(manual);
    } else {
        clock = std::make_unique<SystemClock>();
    }
    Engine engine(std::move(clock));
    app.engine = &engine;

    fs::path resFolder = DefaultResourceFolder();
    if (opt.headless) {
        // A run that may take a picture draws into SDL's software surface; any other needs no SDL.
        bool mayCapture = !opt.screenshotFile.empty() || !opt.scriptFile.empty();
        backend = std::make_unique<HeadlessBackend>(mayCapture ? OffscreenFactory(SdlRenderer::OpenOffscreen)
                                                               : nullptr);
    } else {
        backend = std::make_unique<SdlBackend>();
    }
    BackendConfig config;
    config.width = opt.width;
    config.height = opt.height;
    config.fontFolder = resFolder / "Fonts";
    DeviceInfo& device = engine.Device();
    if (!backend->Init(config, device)) {
        std::cerr << hooks.programName << ": cannot start the " << (opt.headless ? "headless" : "window")
                  << " backend" << (opt.headless ? "" : " (try --headless)") << "\n";
        return 1;
    }
    app.backend = backend.get();

    fs::path dataDir = opt.dataDir.empty() ? DefaultDataFolder() : opt.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    device.persistentDataPath = dataDir;
    device.resourcesPath = resFolder;
    device.streamingAssetsPath = resFolder / "StreamingAssets";

    app.store = OpenSqliteStore(dataDir / "prefs.sqlite");
    app.resources = std::make_unique<Resources>(resFolder);
    app.resources->SetRenderer(&backend->GetRenderer());
    app.resources->SetAudio(&backend->GetAudio());
    app.localization = std::make_unique<Localization>();
    if (auto csv = app.resources->ReadText("Localization/Localization.csv")) {
        std::string locError;
        if (!app.localization->Load(*csv, &locError)) {
            Log("Localization: table not loaded: " + locError);
        }
    }
    Services& services = engine.GetServices();
    services.store = app.store.get();
    services.resources = app.resources.get();
    services.localization = app.localization.get();
    services.renderer = &backend->GetRenderer();
    services.audio = &backend->GetAudio();

    UISystem ui(engine);
    app.ui = &ui;
    // However the run ends, the objects go first, while the renderer and audio they use still exist.
    struct Teardown {
        Engine& engine;
        ~Teardown() { engine.DestroyAllObjects(); }
    } teardown{engine};

    RegisterBuiltins(app);
    if (hooks.setup) {
        hooks.setup(app);
    }
    if (!opt.scriptFile.empty() && !app.script.Load(scriptText, error)) {
        std::cerr << hooks.programName << ": " << opt.scriptFile.string() << ": " << error << "\n";
        return 2;
    }
    engine.LoadScene(0);
    // Scene 0 is built at the end of the first frame; run one so the script starts on a live scene.
    engine.Frame(0);

    AppScriptRun run(app);
    int exitCode = 0;
    bool scripted = app.script.Loaded();
    std::int64_t frames = 0, advancedMs = 0;
    int idleFrames = 0;
    while (true) {
        if (!backend->PumpEvents(engine)) {
            break;
        }
        double dt = backend->NextFrameDelta();
        if (scripted) {
            Script::Status st = app.script.Step(run, dt);
            if (st == Script::Status::Failed) {
                std::cerr << hooks.programName << ": " << opt.scriptFile.string() << ": "
                          << app.script.Error() << "\n";
                return 2;
            }
            if (st == Script::Status::Finished) {
                exitCode = app.script.ExitCode();
                if (opt.headless || run.Line().name == "quit" || !opt.screenshotFile.empty()) {
                    break;
                }
                scripted = false; // in a window, play on after the script
            }
        } else if (opt.headless || !opt.screenshotFile.empty()) {
            if (engine.Time().time >= UNSCRIPTED_HEADLESS_SECONDS) {
                break;
            }
        }
        if (app.manualClock) {
            // Whole milliseconds that add up exactly over 60 frames a second.
            ++frames;
            std::int64_t target = frames * 1000 / 60;
            app.manualClock->AdvanceMilliseconds(target - advancedMs);
            advancedMs = target;
        }
        engine.Frame(dt);
        if (engine.QuitRequested()) {
            break;
        }
        engine.TakeBackgroundRequest();
        if (!opt.headless) {
            if (ui.Draw(backend->GetRenderer(), backend->TakeRedrawRequest()) || scripted) {
                idleFrames = 0;
            } else {
                backend->Idle(++idleFrames);
            }
        }
    }
    if (!opt.screenshotFile.empty()) {
        if (!app.Screenshot(opt.screenshotFile, error)) {
            std::cerr << hooks.programName << ": screenshot failed: " << error << "\n";
            return 1;
        }
    }
    return exitCode;
}

} // namespace eng
