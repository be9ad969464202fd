#pragma once
// Routines: C++20 coroutines owned by a behaviour. A routine runs at once up to its first wait; each
// wait checks its condition first in the frame it is entered, and from then on once a frame in the
// routine step of the frame loop. Waits: nextFrame(), seconds(t) on game time, realSeconds(t) on real
// time, until(pred), whilst(pred); and other routines: `co_await goTo(x)` runs a child Task (its
// owner's, stopped with the awaiting routine) and `co_await handle` waits for a started routine to end,
// the awaiting routine going on in the frame the awaited one ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace leaprun {

struct Routine;
class Component;
class Scheduler;

class Task {
public:
    struct promise_type {
        Routine* routine = nullptr;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, Whilst, Routine };

// The scheduler's record of one routine.
struct Routine {
    uint64_t id = 0;
    Scheduler* scheduler = nullptr;
    Task::Handle handle;
    Component* owner = nullptr;  // cleared (and the routine stopped) before the owner is freed
    uint32_t ownerEpoch = 0;     // the owner's routine epoch at the start; a later one stops it
    WaitKind wait = WaitKind::None;
    double remaining = 0;
    std::function<bool()> predicate;
    uint64_t enteredFrame = 0;
    uint64_t awaited = 0;          // the routine a Routine wait is for
    bool awaitsChild = false;      // that routine is this one's child, stopped with it
    std::vector<uint64_t> waiters; // routines waiting for this one to end
    bool running = false;
    bool stopped = false;
    bool done = false;
};

// Frame number seen by awaiters; set by the world each frame.
uint64_t currentRoutineFrame();

namespace taskdetail {
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const {
        switch (kind) {
            case WaitKind::Seconds:
            case WaitKind::RealSeconds: return amount <= 0;
            case WaitKind::Until: return predicate();
            case WaitKind::Whilst: return !predicate();
            default: return false;
        }
    }
    void await_suspend(Task::Handle h) {
        Routine* r = h.promise().routine;
        r->wait = kind;
        r->remaining = amount;
        r->predicate = std::move(predicate);
        r->enteredFrame = currentRoutineFrame();
    }
    void await_resume() const {}
};
}  // namespace taskdetail

inline taskdetail::WaitAwaiter nextFrame() { return {WaitKind::NextFrame}; }
inline taskdetail::WaitAwaiter seconds(double t) { return {WaitKind::Seconds, t}; }
inline taskdetail::WaitAwaiter realSeconds(double t) { return {WaitKind::RealSeconds, t}; }
inline taskdetail::WaitAwaiter until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
inline taskdetail::WaitAwaiter whilst(std::function<bool()> pred) { return {WaitKind::Whilst, 0, std::move(pred)}; }

// Names a started routine so that it can be stopped or awaited; stays valid (and inert) after the
// routine ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace taskdetail {
// Both return whether the awaiting routine suspends: false when the other one is already over.
bool awaitChild(Task::Handle parent, Task child);
bool awaitRoutine(Task::Handle waiter, RoutineHandle target);

struct ChildAwaiter {
    Task child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h) { return awaitChild(h, std::move(child)); }
    void await_resume() const noexcept {}
};
struct RoutineAwaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target; }
    bool await_suspend(Task::Handle h) { return awaitRoutine(h, target); }
    void await_resume() const noexcept {}
};
}  // namespace taskdetail

// `co_await patrolLeg()`: the child runs at once up to its first wait, as a routine of the same owner.
inline taskdetail::ChildAwaiter operator co_await(Task&& child) { return {std::move(child)}; }
// `co_await handle`: until the routine started elsewhere ends or is stopped; stopping the waiter leaves
// it running.
inline taskdetail::RoutineAwaiter operator co_await(RoutineHandle target) { return {target}; }

}  // namespace leaprun
