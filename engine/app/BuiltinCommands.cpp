// The built-in script commands, in groups: time, input, device, pictures and the process.
#include "engine/app/BuiltinCommands.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/net/Http.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <thread>
#include <unistd.h>

namespace eng {
namespace {
using Args = std::vector<std::string>;

AppContext& App(ScriptRun& run) {
    return static_cast<AppScriptRun&>(run).app;
}

bool Floats(ScriptRun& run, const Args& args, std::size_t count, float* out) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!ScriptRun::ParseFloat(args[i], out[i])) {
            run.Fail(Excerpt(args[i]) + " is not a number");
            return false;
        }
    }
    return true;
}

// Time: game time passes (wait, frames), or real time does while the game stands still (sleep).
// Each is capped, so a slip of the finger in a script cannot make a run last for ever.
constexpr long long MAX_FRAMES = 100000000;
constexpr float MAX_WAIT_SECONDS = 1e6f;
constexpr float MAX_SLEEP_SECONDS = 1e7f;

// The seconds of a wait or sleep, or false with a message naming the limit and the argument.
bool Seconds(ScriptRun& run, const std::string& name, const std::string& arg, float limit, float& sec) {
    if (!ScriptRun::ParseFloat(arg, sec) || sec < 0 || sec > limit) {
        run.Fail(name + " wants seconds from 0 to " + std::to_string(std::lround(limit)) + ", not " +
                 Excerpt(arg));
        return false;
    }
    return true;
}

CommandResult Wait(ScriptRun& run, const Args& a) {
    float sec;
    if (!Seconds(run, "wait", a[0], MAX_WAIT_SECONDS, sec)) {
        return CommandResult::Failed;
    }
    run.WaitSeconds(sec);
    return CommandResult::Done;
}

CommandResult Frames(ScriptRun& run, const Args& a) {
    long long n;
    if (!ScriptRun::ParseInt(a[0], n) || n < 0 || n > MAX_FRAMES) {
        run.Fail("frames wants a count from 0 to " + std::to_string(MAX_FRAMES) + ", not " + Excerpt(a[0]));
        return CommandResult::Failed;
    }
    run.WaitFrames(static_cast<int>(n));
    return CommandResult::Done;
}

CommandResult Sleep(ScriptRun& run, const Args& a) {
    float sec;
    if (!Seconds(run, "sleep", a[0], MAX_SLEEP_SECONDS, sec)) {
        return CommandResult::Failed;
    }
    App(run).Sleep(sec);
    return CommandResult::Done;
}

// Frames run until the network is quiet: no request in flight for QUIET_FRAMES frames in a row (a
// reply's callback may send the next request), or until the real seconds given are up. A short
// real sleep between the frames lets the replies arrive. Running out of time is logged, not failed:
// the script's own checks say whether what it waited for came.
class CloudWait {
  public:
    CommandResult operator()(ScriptRun& run, const Args& a) {
        using Clock = std::chrono::steady_clock;
        State& s = *state;
        if (run.FirstCall()) {
            float sec;
            if (!Seconds(run, "cloudwait", a[0], MAX_SLEEP_SECONDS, sec)) {
                return CommandResult::Failed;
            }
            s.deadline = Clock::now() +
                         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(sec));
            s.quiet = 0;
        }
        HttpClient* http = App(run).engine->GetServices().http;
        std::size_t pending = http ? http->Pending() : 0;
        s.quiet = pending == 0 ? s.quiet + 1 : 0;
        if (s.quiet > QUIET_FRAMES) {
            return CommandResult::Done;
        }
        if (Clock::now() >= s.deadline) {
            Log("cloudwait: " + std::to_string(pending) + " request(s) still in flight after " + a[0] + " s");
            return CommandResult::Done;
        }
        if (pending > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(SLEEP_MS));
        }
        return CommandResult::Again;
    }

  private:
    static constexpr int QUIET_FRAMES = 2;
    static constexpr int SLEEP_MS = 4;
    struct State {
        std::chrono::steady_clock::time_point deadline;
        int quiet = 0;
    };
    // Shared by the copies the command is stored as.
    std::shared_ptr<State> state = std::make_shared<State>();
};

// Input: one finger in design units of the current layout, and keys.
CommandResult Tap(ScriptRun& run, const Args& a) {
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
}

// A press, moves and a release spread over frames: the command is called again once a frame.
class Drag {
  public:
    CommandResult operator()(ScriptRun& run, const Args& a) {
        return run.FirstCall() ? Press(run, a) : Move(run);
    }

  private:
    struct Gesture {
        Vec2 from, to;
        int frames = 1;
        int done = -1;
    };
    CommandResult Press(ScriptRun& run, const Args& a) {
        float v[5] = {0, 0, 0, 0, 0.3f};
        if (!Floats(run, a, 4, v) || (a.size() == 5 && !Seconds(run, "drag", a[4], MAX_WAIT_SECONDS, v[4]))) {
            return CommandResult::Failed;
        }
        AppContext& app = App(run);
        Gesture& g = *gesture;
        g.from = app.DesignToPixels(v[0], v[1]);
        g.to = app.DesignToPixels(v[2], v[3]);
        g.frames = std::max(2, static_cast<int>(std::lround(v[4] * 60)));
        g.done = 0;
        app.engine->QueuePointer({PointerPhase::Down, 0, g.from.x, g.from.y});
        return CommandResult::Again;
    }
    CommandResult Move(ScriptRun& run) {
        Engine& engine = *App(run).engine;
        Gesture& g = *gesture;
        ++g.done;
        float t = std::min(1.0f, static_cast<float>(g.done) / g.frames);
        Vec2 p = g.from + (g.to - g.from) * t;
        engine.QueuePointer({PointerPhase::Move, 0, p.x, p.y});
        if (g.done < g.frames) {
            return CommandResult::Again;
        }
        engine.QueuePointer({PointerPhase::Up, 0, g.to.x, g.to.y});
        run.Yield();
        return CommandResult::Done;
    }
    // Shared by the copies the command is stored as.
    std::shared_ptr<Gesture> gesture = std::make_shared<Gesture>();
};

CommandResult Key(ScriptRun& run, const Args& a) {
    App(run).engine->QueueKey({a[0]});
    run.Yield();
    return CommandResult::Done;
}

// The device: sent away and back, and turned.
CommandResult Pause(ScriptRun& run, const Args&) {
    App(run).engine->SendApplicationPause(true);
    return CommandResult::Done;
}

CommandResult Resume(ScriptRun& run, const Args&) {
    App(run).engine->SendApplicationPause(false);
    App(run).engine->SendApplicationFocus(true);
    run.Yield();
    return CommandResult::Done;
}

CommandResult Minimize(ScriptRun& run, const Args&) {
    AppContext& app = App(run);
    app.backend->MoveToBackground(*app.engine);
    run.Yield();
    return CommandResult::Done;
}

CommandResult Restore(ScriptRun& run, const Args&) {
    AppContext& app = App(run);
    app.backend->BringToFront(*app.engine);
    run.Yield();
    return CommandResult::Done;
}

CommandResult Resize(ScriptRun& run, const Args& a) {
    long long w, h;
    if (!ScriptRun::ParseInt(a[0], w) || !ScriptRun::ParseInt(a[1], h) || w < 64 || h < 64 || w > 8192 ||
        h > 8192) {
        run.Fail("resize wants W and H in pixels, 64 to 8192, not " + Excerpt(a[0]) + " " + Excerpt(a[1]));
        return CommandResult::Failed;
    }
    AppContext& app = App(run);
    app.backend->Resize(static_cast<int>(w), static_cast<int>(h), app.engine->Device());
    run.Yield();
    return CommandResult::Done;
}

// Pictures and the process: a screenshot now, the end of the program, or its sudden death.
CommandResult Screenshot(ScriptRun& run, const Args& a) {
    std::string err;
    if (!App(run).Screenshot(a[0], err)) {
        run.Fail(err);
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

CommandResult Quit(ScriptRun& run, const Args&) {
    run.Quit(0);
    return CommandResult::Done;
}

CommandResult Kill(ScriptRun&, const Args&) {
    // Dies at once, as a crash or the system's task killer would end it.
    std::fflush(nullptr);
    ::kill(::getpid(), SIGKILL);
    return CommandResult::Done;
}

// Each command under the first word of its usage.
void RegisterGroup(Script& script, std::initializer_list<ScriptCommand> group) {
    for (const ScriptCommand& command : group) {
        script.Register(command.usage.substr(0, command.usage.find(' ')), command);
    }
}
} // namespace

void RegisterBuiltinCommands(Script& script) {
    // Time.
    RegisterGroup(script, {{1, 1, "wait SECONDS", Wait},
                           {1, 1, "frames N", Frames},
                           {1, 1, "sleep SECONDS", Sleep},
                           {1, 1, "cloudwait SECONDS", CloudWait()}});
    // Input.
    RegisterGroup(
        script,
        {{2, 2, "tap X Y", Tap}, {4, 5, "drag X1 Y1 X2 Y2 [SECONDS]", Drag()}, {1, 1, "key NAME", Key}});
    // The device.
    RegisterGroup(script, {{0, 0, "pause", Pause},
                           {0, 0, "resume", Resume},
                           {0, 0, "minimize", Minimize},
                           {0, 0, "restore", Restore},
                           {2, 2, "resize W H", Resize}});
    // Pictures and the process.
    RegisterGroup(script,
                  {{1, 1, "screenshot FILE", Screenshot}, {0, 0, "quit", Quit}, {0, 0, "kill", Kill}});
}

} // namespace eng
