// Tests of routines: where each wait resumes in the frame, nested routines, and stopping.
#include "engine/core/Routine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
namespace {

using Trace = std::vector<std::string>;

// Marks the frame phases in the trace, and starts routines from inside the frame when asked.
class Host : public Component {
  public:
    explicit Host(Trace& log) : log(log) {}
    void Start() override { Run(onStart); }
    void FixedUpdate() override {
        if (traceFixed) {
            log.push_back("Fixed");
        }
        // Counted even when tracing is off, so a test can compare the number of fixed updates with
        // the number of routine resumes.
        ++fixedUpdates;
    }
    void Update() override {
        log.push_back("Update");
        Run(onUpdate);
    }
    void LateUpdate() override { log.push_back("Late"); }
    std::function<void(Host&)> onStart, onUpdate;
    bool traceFixed = false;
    int fixedUpdates = 0;
    RoutineId lastId = 0;

  private:
    // Runs a hook once. It is moved out and cleared before the call, so the closure stays alive
    // while it runs and the hook may set a new one. The explicit nullptr is needed because a
    // moved-from std::function has no specified content.
    void Run(std::function<void(Host&)>& f) {
        if (f) {
            auto once = std::move(f);
            f = nullptr;
            once(*this);
        }
    }
    Trace& log;
};

// Counts its own destruction: a routine's locals die when its frame is destroyed.
struct Guard {
    int* count;
    ~Guard() { ++*count; }
};

// The routine's frame keeps only a copy of the pointer, so the trace must outlive the routine. The
// same holds for the pointers passed to the routines below.
Routine Steps(Trace* log) {
    log->push_back("r0");
    co_await NextFrame{};
    log->push_back("r1");
    co_await EndOfFrame{};
    log->push_back("r2");
    co_await NextFrame{};
    log->push_back("r3");
}

// Takes the engine's time by pointer because the frame number must be read after the wait, not
// when the routine is started.
Routine AfterSeconds(double seconds, std::int64_t* frameOut, const FrameTime* time) {
    co_await Seconds(seconds);
    *frameOut = time->frameCount;
}

Routine WaitsSeconds(double seconds, WakeStill wake) {
    co_await Seconds(seconds, wake);
}

// The loop has no end of its own, so this routine lasts until it is stopped from outside or its
// engine goes.
Routine CountFixedSteps(int* count) {
    while (true) {
        co_await FixedStep{};
        ++*count;
    }
}

Routine TraceFixedSteps(Trace* log) {
    while (true) {
        co_await FixedStep{};
        log->push_back("r");
    }
}

Routine Until(Trace* log, const bool* flag) {
    // The lambda holds the pointer and reads the flag afresh at each check. A copy of the bool
    // would never change.
    co_await WaitUntil([flag] { return *flag; });
    log->push_back("woke");
}

Routine Child(Trace* log, int* guards) {
    // As the first local, the guard lives until the routine's frame is destroyed, whether the body
    // reaches its end or is stopped during a wait.
    Guard g{guards};
    log->push_back("c0");
    co_await NextFrame{};
    log->push_back("c1");
    co_await Seconds(10);
    log->push_back("c2");
}

Routine Instant(Trace* log) {
    log->push_back("i");
    // Without a co_ keyword in its body this would be an ordinary function and not a coroutine.
    co_return;
}

// Awaits one routine that ends without waiting and one that lasts over many frames, so both ways
// of returning to the parent are covered.
Routine Parent(Trace* log, int* guards) {
    Guard g{guards};
    log->push_back("p0");
    co_await Instant(log);
    log->push_back("p1");
    co_await Child(log, guards);
    log->push_back("p2");
}

Routine StopsItself(Host* host, int* runs, int* guards) {
    Guard g{guards};
    while (true) {
        // The first run happens inside StartRoutine, before the caller can store the id in lastId.
        // By the third run the id is there.
        if (++*runs == 3) {
            // A coroutine may be destroyed only while it is suspended, so its frame, and the guard
            // in it, must outlast this call.
            host->StopRoutine(host->lastId);
        }
        co_await NextFrame{};
    }
}

// The members are built in this order: the trace first, then the engine, then the host that refers
// to both. The host's Start comes in the first frame, so a test must set onStart before it calls
// Frame.
class RoutineTest : public ::testing::Test {
  protected:
    Trace log;
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};
    GameObject* obj = engine.CreateObject("Host");
    Host* host = obj->AddComponent<Host>(log);

    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(dt);
        }
    }
    Trace Take() {
        Trace out;
        out.swap(log);
        return out;
    }
};

TEST_F(RoutineTest, NextFrameAndEndOfFrameResumeInTheirPhases) {
    // A hook runs once, so this starts a single routine although Update is called in each frame.
    host->onUpdate = [this](Host& h) { h.StartRoutine(Steps(&log)); };
    Frames(1);
    // StartRoutine runs the body up to its first wait, so r0 appears inside the host's Update.
    EXPECT_EQ(Take(), (Trace{"Update", "r0", "Late"}));
    Frames(1);
    // NextFrame resumes between Update and LateUpdate, and EndOfFrame after LateUpdate, so this
    // one frame resumes the routine twice.
    EXPECT_EQ(Take(), (Trace{"Update", "r1", "Late", "r2"}));
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"Update", "r3", "Late"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

struct SecondsCase {
    double seconds, dt;
    std::int64_t frame; // the frame in which the routine resumes; it starts in frame 1
};

class RoutineSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSecondsTest, SecondsCountGameTime) {
    const SecondsCase c = GetParam();
    std::int64_t woke = -1;
    host->onStart = [&](Host& h) { h.StartRoutine(AfterSeconds(c.seconds, &woke, &engine.Time())); };
    // The bound ends the test if the routine never wakes; woke is then still -1 and the comparison
    // fails.
    for (int i = 0; i < 500 && woke < 0; ++i) {
        engine.Frame(c.dt);
    }
    EXPECT_EQ(woke, c.frame);
}

// The wait is counted from frame 1: 0.5 s at 1/60 s take 30 more frames, so it ends in frame 31. A
// wait of 0 still ends no earlier than frame 2. With frames of 0.25 s, a wait of 0.3 s is not over
// after one and ends after the second, in frame 3.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineSecondsTest,
                         ::testing::Values(SecondsCase{0.5, 1.0 / 60, 31}, SecondsCase{1.0, 1.0 / 60, 61},
                                           SecondsCase{0.1, 1.0 / 30, 4}, SecondsCase{0, 1.0 / 60, 2},
                                           SecondsCase{0.3, 0.25, 3}));

TEST_F(RoutineTest, SecondsIgnoreRealTimeAndEmptyFrames) {
    std::int64_t woke = -1;
    host->onStart = [&](Host& h) { h.StartRoutine(AfterSeconds(0.1, &woke, &engine.Time())); };
    Frames(1);
    auto& clock = static_cast<ManualClock&>(engine.Clock());
    // Ten seconds pass on the clock while the game time stands still. These are frames 2 to 11, so
    // frames are counted even when dt is 0.
    for (int i = 0; i < 10; ++i) {
        clock.AdvanceMilliseconds(1000);
        engine.Frame(0);
    }
    EXPECT_EQ(woke, -1);
    // Six frames of 1/60 s make up the 0.1 s, so the routine wakes in frame 17.
    Frames(6);
    EXPECT_EQ(woke, 17);
}

// A still loop sleeps until the first timed change: a wait for seconds that wakes it, or what a
// component asked for in the last frame, whichever comes first.
TEST_F(RoutineTest, TheNextTimedChangeIsTheFirstWakingWaitOrRequest) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, WakeStill>> waits; // started in frame 1
        std::vector<double> asked;                       // asked for in frame 2
        std::optional<double> next;                      // after frame 2, 0.25 s on
    };
    // Waits have already run for 0.25 s when the result is read, so 1.0 leaves 0.75 and 0.5 leaves
    // 0.25. Requests count from frame 2 itself: 0.3 wins over 0.4 and over a wait with 0.75 left,
    // while 0.6 loses to one with 0.25 left. A request in the past gives 0, not a negative time.
    const Case cases[] = {
        {"nothing timed", {}, {}, std::nullopt},
        {"a wait", {{1.0, WakeStill::Yes}}, {}, 0.75},
        {"the first of two waits", {{2.0, WakeStill::Yes}, {0.5, WakeStill::Yes}}, {}, 0.25},
        {"a wait that need not wake", {{0.5, WakeStill::No}}, {}, std::nullopt},
        {"a request before a wait", {{1.0, WakeStill::Yes}}, {0.4, 0.3}, 0.3},
        {"a wait before a request", {{0.5, WakeStill::Yes}}, {0.6}, 0.25},
        {"a request in the past", {}, {-2.0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate engine for each case keeps the waits of one case from showing up in the next.
        Engine e{std::make_unique<ManualClock>(LocalDateTime{})};
        Trace t;
        Host* h = e.CreateObject("Host")->AddComponent<Host>(t);
        h->onStart = [&](Host& self) {
            for (const auto& [seconds, wake] : c.waits) {
                self.StartRoutine(WaitsSeconds(seconds, wake));
            }
        };
        e.Frame(0.25);
        h->onUpdate = [&](Host&) {
            for (double a : c.asked) {
                e.WakeIn(a);
            }
        };
        e.Frame(0.25);
        EXPECT_EQ(e.NextTimedChange(), c.next);
        e.Frame(0.01);
        // Only cases without waits can expect nothing here, since a waking wait that is still
        // pending would give a time of its own.
        if (!c.asked.empty() && c.waits.empty()) {
            EXPECT_EQ(e.NextTimedChange(), std::nullopt) << "a request holds for the frame it was made in";
        }
    }
}

struct FixedCase {
    double dt;
    std::vector<int> stepsPerFrame;
};

class RoutineFixedTest : public RoutineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(RoutineFixedTest, FixedStepResumesOncePerFixedStep) {
    const FixedCase c = GetParam();
    int resumes = 0;
    host->onStart = [&](Host& h) { h.StartRoutine(CountFixedSteps(&resumes)); };
    std::vector<int> perFrame, updatesPerFrame;
    for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
        // Both counters run on through the test, so the steps of one frame are the difference
        // between before and after.
        int before = resumes, updatesBefore = host->fixedUpdates;
        engine.Frame(c.dt);
        perFrame.push_back(resumes - before);
        updatesPerFrame.push_back(host->fixedUpdates - updatesBefore);
    }
    EXPECT_EQ(perFrame, c.stepsPerFrame);
    EXPECT_EQ(updatesPerFrame, c.stepsPerFrame);
    // Over a long run the steps keep pace with the game time (0.02 s each).
    Frames(300, c.dt);
    // The summed time can land just below a multiple of 0.02, and rounding down would then lose a
    // step. The small addition prevents that, for example after 304 frames of 0.02 s, where 304
    // steps are expected.
    EXPECT_EQ(resumes, static_cast<int>(std::floor(engine.Time().time / FrameTime::FIXED_STEP + 1e-6)));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, RoutineFixedTest,
                         ::testing::Values(FixedCase{1.0 / 60, {0, 1, 1, 1, 1, 1, 0, 1}},
                                           FixedCase{1.0 / 30, {1, 2, 2, 1, 2, 2, 1}},
                                           FixedCase{0.02, {1, 1, 1, 1}}));

TEST_F(RoutineTest, FixedStepResumesRightAfterEachFixedUpdate) {
    host->traceFixed = true;
    host->onStart = [this](Host& h) { h.StartRoutine(TraceFixedSteps(&log)); };
    Frames(1, 0.04);
    // The two steps of the frame are interleaved with the routine: it resumes after each
    // FixedUpdate and not twice after both. It was started in Start, early enough for the first
    // step.
    EXPECT_EQ(Take(), (Trace{"Fixed", "r", "Fixed", "r", "Update", "Late"}));
}

TEST_F(RoutineTest, WaitUntilChecksAfterUpdateAndSkipsWhenAlreadyTrue) {
    bool flag = false;
    host->onStart = [&](Host& h) { h.StartRoutine(Until(&log, &flag)); };
    Frames(3);
    // The flag changes in the Update of the fourth frame, and the routine wakes in that same
    // frame, before LateUpdate.
    host->onUpdate = [&](Host&) { flag = true; };
    Frames(1);
    EXPECT_EQ(Take(),
              (Trace{"Update", "Late", "Update", "Late", "Update", "Late", "Update", "woke", "Late"}));

    host->onUpdate = [&](Host& h) { h.StartRoutine(Until(&log, &flag)); };
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"Update", "woke", "Late"}));
}

TEST_F(RoutineTest, AwaitedRoutinesRunAtOnceAndTheParentContinuesWhenTheyEnd) {
    int guards = 0;
    host->onUpdate = [&](Host& h) { h.StartRoutine(Parent(&log, &guards)); };
    Frames(1);
    // Instant ends without waiting, so the parent goes straight on to p1 and into Child, all
    // within the host's Update.
    EXPECT_EQ(Take(), (Trace{"Update", "p0", "i", "p1", "c0", "Late"}));
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"Update", "c1", "Late"}));
    // Ten seconds are 600 frames of 1/60 s. After 599 of them both routines must still be alive,
    // so no guard has counted yet.
    Frames(599);
    EXPECT_EQ(guards, 0);
    Take();
    Frames(1); // 10 s after c1
    // When the child ends, the parent continues in the same frame and does not wait for another
    // one.
    EXPECT_EQ(Take(), (Trace{"Update", "c2", "p2", "Late"}));
    EXPECT_EQ(guards, 2);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

enum class Ending { Deactivate, Destroy, StopById, StopAll };

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RoutineStopTest, StoppingDestroysTheRoutineAndTheChildItWaitsFor) {
    int guards = 0;
    host->onStart = [&](Host& h) { h.lastId = h.StartRoutine(Parent(&log, &guards)); };
    // The first frame starts the parent and the second takes the child past c1, so the stop comes
    // in the middle of its wait for 10 s.
    Frames(2);
    // The awaited child is not counted on its own; parent and child count as one routine.
    ASSERT_EQ(engine.Routines().Count(), 1u);
    switch (GetParam()) {
    case Ending::Deactivate:
        obj->SetActive(false);
        break;
    case Ending::Destroy:
        engine.Destroy(obj);
        // Destroy takes effect at the end of a frame, so this case needs one more. The other
        // endings must work at once.
        Frames(1);
        break;
    case Ending::StopById:
        host->StopRoutine(host->lastId);
        break;
    case Ending::StopAll:
        host->StopAllRoutines();
        break;
    }
    // One guard belongs to the parent and one to the child, so 2 means that both frames were
    // destroyed, each once.
    EXPECT_EQ(guards, 2);
    EXPECT_EQ(engine.Routines().Count(), 0u);
    if (GetParam() == Ending::Deactivate) {
        obj->SetActive(true); // switching back on does not bring it back
    }
    Take();
    // 700 frames are more than 11 s, longer than the child's wait, so a routine that had survived
    // would write c2 here.
    Frames(700);
    for (const auto& line : Take()) {
        EXPECT_TRUE(line == "Update" || line == "Late") << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineStopTest,
                         ::testing::Values(Ending::Deactivate, Ending::Destroy, Ending::StopById,
                                           Ending::StopAll));

TEST_F(RoutineTest, ARoutineCanStopItself) {
    int runs = 0, guards = 0;
    host->onStart = [&](Host& h) { h.lastId = h.StartRoutine(StopsItself(&h, &runs, &guards)); };
    Frames(10);
    // Ten frames would allow ten runs; the routine must not be resumed after the run in which it
    // stopped itself.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(guards, 1);
    EXPECT_FALSE(engine.Routines().IsRunning(host->lastId));
}

TEST_F(RoutineTest, AnInactiveObjectCannotStartRoutines) {
    obj->SetActive(false);
    std::int64_t woke = -1;
    SetLogQuiet(true);
    // A refused start returns the id 0 and leaves no routine behind.
    EXPECT_EQ(host->StartRoutine(AfterSeconds(0, &woke, &engine.Time())), 0u);
    SetLogQuiet(false);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

} // namespace
} // namespace eng
