// The routine scheduler.
#include "engine/core/Routine.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace eng {
namespace {
// Runs coroutines up to their next wait and resumes them in the phase that wait belongs to. Start
// wraps a routine in an entry and runs it through Resume; a wait then reaches SuspendCurrent,
// which finds the entry through these thread-local pointers and records the handle and wake terms.
// Each phase gives RunPhase a test that picks the entries now due. Stopping marks an entry, and
// Sweep erases those that are done or stopped and not running.
thread_local RoutineEntry* currentEntry = nullptr;
thread_local const FrameTime* currentTime = nullptr;
thread_local const std::int64_t* currentFixed = nullptr;
} // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // Returning the parent's handle continues it directly, without nesting another resume call
        // on the stack.
        return p.continuation;
    }
    if (p.entry) {
        p.entry->done = true;
    }
    // A top-level routine has nobody to continue, so control returns to Resume.
    return std::noop_coroutine();
}

// Rethrows to recover the exception's type and logs it without passing it on. The coroutine then
// reaches its final suspend, so an awaiting parent continues as if the child had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        LogError(std::string("====ex= routine: ") + ex.what());
    } catch (...) {
        LogError("====ex= routine: unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) {
            handle.destroy();
        }
        handle = o.handle;
        o.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) {
        handle.destroy();
    }
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    Scheduler::SuspendCurrent(h, WaitKind::NextFrame, 0);
}
void Seconds::await_suspend(std::coroutine_handle<> h) const {
    Scheduler::SuspendCurrent(h, WaitKind::Seconds, seconds, {}, wake);
}
void FixedStep::await_suspend(std::coroutine_handle<> h) const {
    Scheduler::SuspendCurrent(h, WaitKind::FixedStep, 0);
}
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    Scheduler::SuspendCurrent(h, WaitKind::EndOfFrame, 0);
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    Scheduler::SuspendCurrent(h, WaitKind::Until, 0, std::move(condition));
}

void Scheduler::SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds,
                               std::function<bool()> condition, WakeStill wake) {
    RoutineEntry* e = currentEntry;
    if (!e) {
        // A routine awaited outside the scheduler cannot be resumed; it stays parked until destroyed.
        Log("routine: wait outside a started routine ignored");
        return;
    }
    // The handle may belong to a nested child: the entry stands for the top-level routine, but
    // resuming must start at the innermost one that waits.
    e->resumePoint = h;
    e->wait = kind;
    e->suspendFrame = currentTime ? currentTime->frameCount : 0;
    e->suspendFixed = currentFixed ? *currentFixed : 0;
    // A wait of 0.5 seconds begun at time 10 is due at 10.5.
    e->wakeTime = (currentTime ? currentTime->time : 0) + seconds;
    e->condition = std::move(condition);
    e->wakesStill = wake == WakeStill::Yes;
}

Scheduler::~Scheduler() {
    // Frames are destroyed with their entries; nothing may resume after this.
    entries.clear();
}

void Scheduler::Resume(RoutineEntry& e) {
    // Saved because a routine may start another one, which nests this call; the outer routine's
    // later waits must find their own entry again.
    RoutineEntry* prevEntry = currentEntry;
    const FrameTime* prevTime = currentTime;
    const std::int64_t* prevFixed = currentFixed;
    currentEntry = &e;
    currentTime = &time;
    currentFixed = &fixedSteps;
    e.wait = WaitKind::None;
    e.running = true;
    ++depth;
    auto point = e.resumePoint;
    // Cleared first, so the old handle cannot be resumed again if the routine ends without
    // registering a new wait.
    e.resumePoint = nullptr;
    point.resume();
    --depth;
    e.running = false;
    if (e.routine.Done()) {
        e.done = true;
    }
    currentEntry = prevEntry;
    currentTime = prevTime;
    currentFixed = prevFixed;
}

// Runs the routine up to its first wait before returning. An empty routine gives 0, while real ids
// count from 1.
RoutineId Scheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) {
        return 0;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextId++;
    e->owner = owner;
    e->routine = std::move(routine);
    // The entry is held by unique_ptr, so this pointer stays good when the vector grows or moves
    // its elements.
    e->routine.handle.promise().entry = e.get();
    e->resumePoint = e->routine.handle;
    RoutineEntry* raw = e.get();
    entries.push_back(std::move(e));
    Resume(*raw);
    // Read before the sweep, which frees the entry if the routine has already finished.
    RoutineId id = raw->id;
    if (depth == 0) {
        Sweep();
    }
    return id;
}

void Scheduler::Stop(RoutineId id) {
    for (auto& e : entries) {
        if (e->id == id) {
            e->stopped = true;
        }
    }
    // Inside a resumed routine the mark is enough for now; erasing waits until no Resume is on the
    // stack.
    if (depth == 0) {
        Sweep();
    }
}

void Scheduler::StopOwner(const Component* owner) {
    for (auto& e : entries) {
        if (e->owner == owner) {
            e->stopped = true;
        }
    }
    if (depth == 0) {
        Sweep();
    }
}

// Ids already swept are not found and give false, the same as ids never issued.
bool Scheduler::IsRunning(RoutineId id) const {
    for (const auto& e : entries) {
        if (e->id == id) {
            return !e->done && !e->stopped;
        }
    }
    return false;
}

std::size_t Scheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->done && !e->stopped; }));
}

void Scheduler::Sweep() {
    // Erase finished entries; a running frame is never destroyed from inside itself.
    std::erase_if(entries, [](const auto& e) { return (e->done || e->stopped) && !e->running; });
}

template <class Pred> void Scheduler::RunPhase(Pred&& due) {
    // Works on a snapshot because a resumed routine may start others and grow entries. Those
    // newcomers have run to their first wait already and are not visited in this pass.
    phaseList.clear();
    for (auto& e : entries) {
        phaseList.push_back(e.get());
    }
    for (RoutineEntry* e : phaseList) {
        if (!e->done && !e->stopped && e->resumePoint && due(*e)) {
            Resume(*e);
        }
    }
    Sweep();
}

void Scheduler::AfterFixedStep() {
    // Counted first: a wait recorded at step 5 is due at 6, while one renewed during this pass
    // records 6 and waits for the next step.
    ++fixedSteps;
    RunPhase([this](const RoutineEntry& e) {
        return e.wait == WaitKind::FixedStep && e.suspendFixed < fixedSteps;
    });
}

void Scheduler::RoutinePhase() {
    RunPhase([this](RoutineEntry& e) {
        // A wait begun in this frame is never due in it, so even Seconds(0) lasts until a later
        // frame.
        if (e.suspendFrame >= time.frameCount) {
            return false;
        }
        switch (e.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            // The small tolerance keeps rounding in the time values from delaying a wait by a
            // whole frame.
            return time.time + 1e-9 >= e.wakeTime;
        case WaitKind::Until:
            return !e.condition || e.condition();
        default:
            return false;
        }
    });
}

std::optional<double> Scheduler::NextSecondsDue() const {
    std::optional<double> first;
    for (const auto& e : entries) {
        if (e->wait == WaitKind::Seconds && e->wakesStill && !e->done && !e->stopped) {
            // An overdue wait counts as 0, not as a negative time. At time 10, waits due at 10.5
            // and 12 give 0.5.
            double left = std::max(0.0, e->wakeTime - time.time);
            first = first ? std::min(*first, left) : left;
        }
    }
    return first;
}

void Scheduler::EndOfFramePhase() {
    // Needs no frame check: a routine that waits for the end of the frame again is not revisited,
    // as the pass visits each entry once.
    RunPhase([](const RoutineEntry& e) { return e.wait == WaitKind::EndOfFrame; });
}

} // namespace eng
