#include "platform/core/scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/checks.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

namespace {
uint64_t routineFrame = 0;
}  // namespace

uint64_t currentRoutineFrame() { return routineFrame; }

namespace taskdetail {
bool awaitChild(Task::Handle parent, Task child) {
    Routine* r = parent.promise().routine;
    return r->scheduler->awaitChild(*r, std::move(child));
}
bool awaitRoutine(Task::Handle waiter, RoutineHandle target) {
    Routine* r = waiter.promise().routine;
    return r->scheduler->awaitRoutine(*r, target);
}
}  // namespace taskdetail

Scheduler::~Scheduler() { clear(); }

void Scheduler::beginFrame(uint64_t frame) { routineFrame = frame; }

Routine& Scheduler::add(Component* owner, uint32_t ownerEpoch, Task::Handle handle) {
    auto r = std::make_unique<Routine>();
    r->id = nextRoutineId_++;
    r->scheduler = this;
    r->handle = handle;
    r->owner = owner;
    r->ownerEpoch = ownerEpoch;
    handle.promise().routine = r.get();
    Routine& added = *r;
    routines_.push_back(std::move(r));
    return added;
}

Routine* Scheduler::find(uint64_t id) const {
    // Records stay in the order they were started, which is the order of their ids.
    auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                               [](const std::unique_ptr<Routine>& r, uint64_t wanted) { return r->id < wanted; });
    return it != routines_.end() && (*it)->id == id ? it->get() : nullptr;
}

RoutineHandle Scheduler::start(Component* owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return {};
    Routine& r = add(owner, owner->routineEpoch_, h);
    const uint64_t id = r.id;
    resume(r);
    return {id};
}

bool Scheduler::isLive(const Routine& r) {
    // Routines of a component being destroyed, or started before its last stop, never resume.
    return !r.stopped && !r.done && r.owner && !r.owner->removed_ && r.owner->routineEpoch_ == r.ownerEpoch;
}

void Scheduler::resume(Routine& r) {
    if (!isLive(r)) return;
    r.wait = WaitKind::None;
    r.awaited = 0;
    r.awaitsChild = false;
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.handle.done()) r.done = true;
    if (r.done) wakeWaiters(r);
}

void Scheduler::wakeWaiters(Routine& r) {
    // Whoever waits for it goes on at once, in the frame it ended: a patrol's next leg starts the
    // frame its last one arrives.
    const std::vector<uint64_t> waiters = std::move(r.waiters);
    for (uint64_t id : waiters) {
        Routine* w = find(id);
        if (w && !w->running && w->wait == WaitKind::Routine && w->awaited == r.id) resume(*w);
    }
}

bool Scheduler::awaitChild(Routine& parent, Task task) {
    Task::Handle h = task.release();
    if (!h) return false;
    Routine& child = add(parent.owner, parent.ownerEpoch, h);
    resume(child);  // up to its first wait; the parent is running, so an end here does not resume it
    // Over at once: the parent goes straight on, unless the child stopped it.
    if (!isLive(child)) return !isLive(parent);
    parent.wait = WaitKind::Routine;
    parent.awaited = child.id;
    parent.awaitsChild = true;
    parent.enteredFrame = routineFrame;
    child.waiters.push_back(parent.id);
    return true;
}

bool Scheduler::awaitRoutine(Routine& waiter, RoutineHandle target) {
    Routine* t = find(target.id);
    if (!t || !isLive(*t)) return false;
    if (!LEAPRUN_EXPECT(!waitsOn(*t, waiter.id), "a routine awaits itself, or a routine that awaits it")) return false;
    waiter.wait = WaitKind::Routine;
    waiter.awaited = t->id;
    waiter.awaitsChild = false;
    waiter.enteredFrame = routineFrame;
    t->waiters.push_back(waiter.id);
    return true;
}

bool Scheduler::waitsOn(const Routine& from, uint64_t id) const {
    for (const Routine* r = &from; r; r = r->wait == WaitKind::Routine ? find(r->awaited) : nullptr)
        if (r->id == id) return true;
    return false;
}

void Scheduler::stop(RoutineHandle handle) {
    for (Routine* r = find(handle.id); r; r = r->awaitsChild ? find(r->awaited) : nullptr) r->stopped = true;
}

void Scheduler::stopAll(Component* owner) { ++owner->routineEpoch_; }

void Scheduler::releaseRoutinesOfFreed() {
    std::vector<std::unique_ptr<Routine>> dead;
    for (auto& r : routines_) {
        if (!r->owner || !r->owner->freeing_) continue;
        r->owner = nullptr;
        r->stopped = true;
        // A routine whose owner goes while it runs keeps its frame until it suspends.
        if (!r->running) dead.push_back(std::move(r));
    }
    std::erase_if(routines_, [](const std::unique_ptr<Routine>& r) { return !r; });
    destroyFrames(dead);
}

size_t Scheduler::routineCount() const {
    size_t n = 0;
    for (const auto& r : routines_)
        if (isLive(*r)) ++n;
    return n;
}

void Scheduler::runRoutines(const Time& time) {
    const uint64_t frame = time.frameCount;
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Routine* r = routines_[i].get();
        // A wait entered in this frame is first counted in the next one.
        if (!isLive(*r) || r->running || r->enteredFrame == frame) continue;
        bool due = false;
        switch (r->wait) {
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::Seconds:
                r->remaining -= time.deltaTime;
                due = r->remaining <= kTimeEpsilon;
                break;
            case WaitKind::RealSeconds:
                r->remaining -= time.realDeltaTime;
                due = r->remaining <= kTimeEpsilon;
                break;
            case WaitKind::Until: due = r->predicate(); break;
            case WaitKind::Whilst: due = !r->predicate(); break;
            case WaitKind::Routine: {
                // Normally woken by the end itself; this catches one stopped or freed without ending.
                const Routine* awaited = find(r->awaited);
                due = !awaited || !isLive(*awaited);
                break;
            }
            case WaitKind::None: break;
        }
        if (due) resume(*r);
    }
    sweep();
}

void Scheduler::sweep() {
    std::vector<std::unique_ptr<Routine>> dead;
    for (auto& r : routines_)
        if (!isLive(*r) && !r->running) dead.push_back(std::move(r));
    std::erase_if(routines_, [](const std::unique_ptr<Routine>& r) { return !r; });
    destroyFrames(dead);
}

void Scheduler::destroyFrames(std::vector<std::unique_ptr<Routine>>& dead) {
    // Destroying a coroutine frame runs its locals' destructors; callers do it once the list is settled.
    // Newest first, so a child, which may hold references into its parent's frame, goes before it.
    for (auto it = dead.rbegin(); it != dead.rend(); ++it)
        if ((*it)->handle) (*it)->handle.destroy();
}

void Scheduler::clear() {
    std::vector<std::unique_ptr<Routine>> all = std::move(routines_);
    routines_.clear();
    destroyFrames(all);
}

void Scheduler::invoke(Component* owner, std::string_view method, double delay, double repeat, TimeMode mode,
                       const Time& time) {
    if (!owner->type().message(method)) {
        Log::error(str(owner->type().name, " has no method ", method, " to call later"));
        return;
    }
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    if (!std::isfinite(repeat) || repeat < 0) repeat = 0;
    delayedCalls_.push_back({owner, std::string(method), time.now(mode) + delay, repeat, mode, false});
}

void Scheduler::cancelInvoke(const Component* owner, std::string_view method) {
    for (DelayedCall& d : delayedCalls_)
        if (d.owner.get() == owner && (method.empty() || d.method == method)) d.cancelled = true;
}

bool Scheduler::isInvoking(const Component* owner, std::string_view method) const {
    for (const DelayedCall& d : delayedCalls_)
        if (!d.cancelled && d.owner.get() == owner && (method.empty() || d.method == method)) return true;
    return false;
}

void Scheduler::runDelayedCalls(const Time& time) {
    const size_t count = delayedCalls_.size();
    for (size_t i = 0; i < count; ++i) {
        if (delayedCalls_[i].cancelled) continue;
        Component* c = delayedCalls_[i].owner.get();
        if (!c || c->isRemoved()) {
            delayedCalls_[i].cancelled = true;
            continue;
        }
        DelayedCall& d = delayedCalls_[i];
        const double now = time.now(d.mode);
        if (now + kTimeEpsilon < d.due) continue;
        std::string method = d.method;
        if (d.repeat > 0) {
            d.due += d.repeat;
            // A real-time call stalled for many periods (the app behind a host ad) runs once, not once
            // a frame until it has caught up.
            if (d.mode == TimeMode::Real && d.due + kTimeEpsilon < now) d.due = now + d.repeat;
        } else {
            d.cancelled = true;
        }
        c->callMessage(method);  // may add delayed calls: the vector may move, so nothing is held across it
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& d) { return d.cancelled; });
}

}  // namespace leaprun
