// Routines: C++20 coroutines started by components that wait for frames, seconds or fixed steps.
//
// A routine runs at once when started, up to its first wait. The scheduler resumes it in the frame
// loop: `FixedStep` waits right after the next fixed step, `NextFrame`, `Seconds` and `WaitUntil`
// in the routine phase after Update, `EndOfFrame` after LateUpdate. A routine may `co_await`
// another routine; the child runs at once and the parent continues when the child ends. Stopping a
// routine destroys its frame and every child it is waiting for.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eng {

class Component;
struct FrameTime;
struct RoutineEntry;

class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        RoutineEntry* entry = nullptr; // set for the top level only
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }

    // Awaiting a routine runs it as a child of the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() & noexcept { return {handle}; }
    ChildAwaiter operator co_await() && noexcept { return {handle}; }

  private:
    friend class Scheduler;
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

enum class WaitKind { None, NextFrame, Seconds, FixedStep, EndOfFrame, Until };

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Whether a still frame loop must look in when a wait for seconds ends. A wait that only looks for
// what an event changes (the window's size) need not: the event wakes the loop by itself.
enum class WakeStill { Yes, No };

// Waits for the given seconds of game time (at least one frame).
struct Seconds {
    double seconds = 0;
    WakeStill wake = WakeStill::Yes;
    explicit Seconds(double s, WakeStill w = WakeStill::Yes) : seconds(s), wake(w) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Checks the condition once a frame in the routine phase, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

using RoutineId = std::uint64_t;

struct RoutineEntry {
    RoutineId id = 0;
    Routine routine;
    Component* owner = nullptr;
    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    bool wakesStill = true;
    std::int64_t suspendFrame = 0;
    std::int64_t suspendFixed = 0;
    std::function<bool()> condition;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

class Scheduler {
  public:
    explicit Scheduler(const FrameTime& time) : time(time) {}
    ~Scheduler();

    RoutineId Start(Component* owner, Routine routine);
    void Stop(RoutineId id);
    void StopOwner(const Component* owner);
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const;

    // Called by the frame loop.
    void AfterFixedStep();
    void RoutinePhase();
    void EndOfFramePhase();
    std::int64_t FixedStepCount() const { return fixedSteps; }
    // Game seconds until the first routine that waits for seconds (and wakes a still loop) is due;
    // nullopt when none waits so.
    std::optional<double> NextSecondsDue() const;

    // Used by the awaitables.
    static void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds,
                               std::function<bool()> condition = {}, WakeStill wake = WakeStill::Yes);

  private:
    void Resume(RoutineEntry& e);
    template <class Pred> void RunPhase(Pred&& due);
    void Sweep();

    const FrameTime& time;
    std::vector<std::unique_ptr<RoutineEntry>> entries;
    std::vector<RoutineEntry*> phaseList;
    RoutineId nextId = 1;
    std::int64_t fixedSteps = 0;
    int depth = 0;
};

} // namespace eng
