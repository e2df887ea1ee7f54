// The frame loop: script steps, the injected clock, frames, drawing, and the picture at the end.
#include "engine/app/AppLoop.h"

#include "engine/net/Http.h"

#include <algorithm>
#include <iostream>

namespace eng {
namespace {
constexpr double UNSCRIPTED_HEADLESS_SECONDS = 4.0;
// Away, the loop looks in four times a second for the script and the network.
constexpr int AWAY_IDLE_FRAMES = 1000;
constexpr double AWAY_LOOK_SECONDS = 0.25;
// A reply on its way is looked for as often as that while the table stands still.
constexpr double REPLY_LOOK_SECONDS = 0.25;

class FrameLoop {
  public:
    FrameLoop(AppContext& a, const std::string& name)
        : app(a), opt(a.options), program(name), run(a), scripted(a.script.Loaded()) {}
    int Run();

  private:
    enum class Next { Frame, Stop, Fail };
    Next BeforeFrame(double dt);
    Next PlayScript(double dt);
    void AdvanceClock();
    void Present();
    int Finish();

    AppContext& app;
    const CommandLine& opt;
    const std::string& program;
    AppScriptRun run;
    bool scripted;
    int exitCode = 0;
    std::int64_t frames = 0, advancedMs = 0;
    int idleFrames = 0;
};

int FrameLoop::Run() {
    Engine& engine = *app.engine;
    engine.LoadScene(0);
    // Scene 0 is built at the end of the first frame; run one so the script starts on a live scene.
    engine.Frame(0);
    while (app.backend->PumpEvents(engine)) {
        double dt = app.backend->NextFrameDelta();
        Next next = BeforeFrame(dt);
        if (next == Next::Fail) {
            return 2;
        }
        if (next == Next::Stop) {
            break;
        }
        AdvanceClock();
        // Replies arrive even while the program is away, so none waits for its return.
        if (HttpClient* http = engine.GetServices().http) {
            http->Poll();
        }
        if (app.backend->IsAway()) {
            // The game believes it is away, so it does not play on: no frames until it is back (a
            // script still plays, and time still passes, as it does for a phone's game sent away).
            app.backend->Idle(AWAY_IDLE_FRAMES, AWAY_LOOK_SECONDS);
            continue;
        }
        engine.Frame(dt);
        if (engine.QuitRequested()) {
            break;
        }
        if (engine.TakeBackgroundRequest()) {
            app.backend->MoveToBackground(engine);
        }
        Present();
    }
    return Finish();
}

FrameLoop::Next FrameLoop::BeforeFrame(double dt) {
    if (scripted) {
        return PlayScript(dt);
    }
    bool endsByItself = opt.headless || !opt.screenshotFile.empty();
    if (endsByItself && app.engine->Time().time >= UNSCRIPTED_HEADLESS_SECONDS) {
        return Next::Stop;
    }
    return Next::Frame;
}

FrameLoop::Next FrameLoop::PlayScript(double dt) {
    Script::Status st = app.script.Step(run, dt);
    if (st == Script::Status::Failed) {
        std::cerr << program << ": " << opt.scriptFile.string() << ": " << app.script.Error() << "\n";
        return Next::Fail;
    }
    if (st == Script::Status::Finished) {
        exitCode = app.script.ExitCode();
        if (opt.headless || run.Line().name == "quit" || !opt.screenshotFile.empty()) {
            return Next::Stop;
        }
        scripted = false; // in a window, play on after the script
    }
    return Next::Frame;
}

void FrameLoop::AdvanceClock() {
    if (!app.manualClock) {
        return;
    }
    // Whole milliseconds that add up exactly over 60 frames a second.
    ++frames;
    std::int64_t target = frames * 1000 / 60;
    app.manualClock->AdvanceMilliseconds(target - advancedMs);
    advancedMs = target;
}

// A window draws what changed (and always while a script plays); headless runs draw only pictures.
void FrameLoop::Present() {
    if (opt.headless) {
        return;
    }
    if (app.ui->Draw(app.backend->GetRenderer(), app.backend->TakeRedrawRequest()) || scripted) {
        idleFrames = 0;
    } else {
        std::optional<double> next = app.engine->NextTimedChange();
        if (HttpClient* http = app.engine->GetServices().http; http && http->Pending() > 0) {
            next = std::min(next.value_or(REPLY_LOOK_SECONDS), REPLY_LOOK_SECONDS);
        }
        app.backend->Idle(++idleFrames, next);
    }
}

int FrameLoop::Finish() {
    std::string error;
    if (!opt.screenshotFile.empty() && !app.Screenshot(opt.screenshotFile, error)) {
        std::cerr << program << ": screenshot failed: " << error << "\n";
        return 1;
    }
    return exitCode;
}
} // namespace

int RunFrameLoop(AppContext& app, const std::string& program) {
    return FrameLoop(app, program).Run();
}

} // namespace eng
