/*
 * Runs a world: the constructor creates the registered systems, and frame() takes clocks, input,
 * starts, physics, updates, routines, delayed calls, rendering and destruction through a fixed
 * order. A component passed to queueStart gets its start hook in a later runFirstFrames and only
 * then enters the sorted lists that dispatch walks. Routines and delayed calls live in the
 * scheduler, which works from this world's clock and frame number. Worlds can overlap, so a
 * process-wide pointer tracks the current one and a count tells when the last has gone.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/checks.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"

namespace leaprun {

namespace {
World* currentWorld = nullptr;
int liveWorlds = 0;
}  // namespace

World* World::current() { return currentWorld; }

World::World() {
    previousCurrent_ = currentWorld;
    currentWorld = this;
    ++liveWorlds;
    for (const SystemType* type : SystemRegistry::all()) join(type->slot, type->create());
}

World::~World() {
    tearDown(std::vector<GameObject*>(roots_), {});
    freeTrees(std::vector<GameObject*>(roots_));  // anything a destroy hook made at the last moment
    freeTrees(std::vector<GameObject*>(prototypes_));
    // Destroying a routine frame runs the destructors of its locals, so this happens while the
    // world is still current and before the statics are reset.
    scheduler_.clear();
    if (currentWorld == this) currentWorld = previousCurrent_;
    // The game's statics belong to the run; once no world is left, the next starts from their first values.
    if (--liveWorlds == 0) StaticFields::resetAll();
}

void World::frame(float realDeltaSeconds) {
    if (!LEAPRUN_EXPECT(!inFrame_, "frame: called from inside a frame")) return;
    currentWorld = this;
    inFrame_ = true;
    // Systems added during the frame join once it ends, even when a hook throws.
    struct FrameEnd {
        World& world;
        ~FrameEnd() {
            world.inFrame_ = false;
            for (auto& s : world.joining_) world.systems_.push_back(std::move(s));
            world.joining_.clear();
        }
    } frameEnd{*this};
    // Time goes first: the scheduler stamps new waits with this frame's number, and the routine
    // step skips waits carrying it until the next frame.
    beginFrameTime(realDeltaSeconds);
    scheduler_.beginFrame(time_.frameCount);

    input_.beginFrame();
    if (inputSource_) inputSource_->poll(*this, input_);
    input_.applyQueued();
    for (auto& s : systems_) s->onInput(*this);

    for (auto& s : systems_) s->onHostMessages(*this);

    completeSceneLoad();
    // Starts come before physics and updates, so a component started here gets those hooks in the
    // same frame.
    runFirstFrames();
    runPhysicsSteps();
    dispatch(updateList_, &Component::onUpdate);
    scheduler_.runRoutines(time_);
    scheduler_.runDelayedCalls(time_);
    for (auto& s : systems_) s->onAnimate(*this, time_.deltaTime);
    dispatch(lateList_, &Component::onLateUpdate);
    for (auto& s : systems_) s->onRender(*this);
    runDeferredDestruction();
    for (auto& s : systems_) s->onEndFrame(*this);
}

void World::beginFrameTime(float realDelta) {
    ++time_.frameCount;
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    // With no fixed frame time, a real delta of 0.5 s at time scale 0.5 gives about 0.333
    // unscaled, 0.167 scaled and the full 0.5 on the real clock.
    float unscaled = fixedFrameTime_ > 0 ? fixedFrameTime_ : realDelta;
    unscaled = std::min(unscaled, Time::kMaxFrameTime);
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    time_.realDeltaTime = fixedFrameTime_ > 0 ? fixedFrameTime_ : realDelta;
    time_.realTime += time_.realDeltaTime;
}

// The new scale shows in deltaTime from the next beginFrameTime; the current frame keeps the delta
// it has.
void World::setTimeScale(float scale) {
    if (!LEAPRUN_EXPECT(std::isfinite(scale) && scale >= 0, str("refused time scale ", scale))) return;
    time_.timeScale = scale;
}

void World::setFocus(bool focused) {
    InputEvent e;
    e.kind = InputEvent::Kind::Focus;
    e.focused = focused;
    input_.queue(e);
    forEachObject(false, [&](GameObject* o) {
        // The size is read again each round and no iterator is held, so a hook may add components
        // to this object.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->live_ && !c->removed_) c->onFocusChanged(focused);
        }
        return true;
    });
}

// Spends game time in 0.02 s steps and carries the remainder over. From an empty accumulator, a
// 0.05 s frame runs two steps and leaves 0.01, an alpha of 0.5. A 0.333 s frame runs eight steps
// (0.16 s) and drops the other 0.173.
void World::runPhysicsSteps() {
    const double step = Time::kPhysicsStep;
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    float frameDelta = time_.deltaTime;
    while (physicsAccumulator_ >= step - kTimeEpsilon) {
        if (steps == Time::kMaxPhysicsSteps) {
            physicsAccumulator_ = 0;  // past the cap the rest is dropped
            break;
        }
        time_.inPhysicsStep = true;
        time_.deltaTime = Time::kPhysicsStep;
        dispatch(physicsList_, &Component::onPhysicsStep);
        for (auto& s : systems_) s->onPhysicsStep(*this, Time::kPhysicsStep);
        time_.deltaTime = frameDelta;
        time_.inPhysicsStep = false;
        physicsAccumulator_ -= step;
        ++steps;
    }
    // The epsilon in the loop lets a step run on slightly too little time, which can leave a tiny
    // negative remainder.
    physicsAccumulator_ = std::max(0.0, physicsAccumulator_);
    time_.physicsAlpha = static_cast<float>(std::min(1.0, physicsAccumulator_ / step));
}

void World::dispatch(std::vector<Component*>& list, void (Component::*hook)()) {
    // Lists only grow in the first-frame step and only shrink at deferred destruction, so indices
    // stay valid while hooks run.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Tested right before the call, since an earlier hook in this pass may have changed either
        // flag.
        if (c->live_ && !c->removed_) (c->*hook)();
    }
}

void World::runFirstFrames() {
    std::vector<Ref<Component>> pending;
    // Swapping empties the queue first, so a component queued by an onStart hook waits for the
    // next frame instead of growing the list being walked.
    pending.swap(pendingStart_);
    for (Ref<Component>& r : pending) {
        Component* c = r.get();
        if (!c) continue;
        // Cleared even when the start is skipped below, so that the component can be queued again
        // later.
        c->startQueued_ = false;
        if (c->started_ || !c->live_ || c->removed_) continue;
        // Set before the hook, so queueStart ignores this component if it is called from inside
        // onStart.
        c->started_ = true;
        c->onStart();
        joinUpdateLists(c);
    }
}

void World::queueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.push_back(c);
}

bool World::runsBefore(const Component* a, const Component* b) {
    const int orderA = a->type().updateOrder, orderB = b->type().updateOrder;
    return orderA != orderB ? orderA < orderB : a->creationOrder_ < b->creationOrder_;
}

void World::joinUpdateLists(Component* c) {
    if (c->inUpdateLists_) return;
    c->inUpdateLists_ = true;
    const ComponentType& t = c->type();
    auto insert = [c](std::vector<Component*>& list) {
        // Keeps the list sorted: a newer component of order 0 goes after the older ones of order 0
        // and before one of order 5.
        list.insert(std::upper_bound(list.begin(), list.end(), c, runsBefore), c);
    };
    if (t.hasUpdate) insert(updateList_);
    if (t.hasPhysicsStep) insert(physicsList_);
    if (t.hasLateUpdate) insert(lateList_);
}

std::vector<Component*> World::updateOrder() const {
    std::vector<Component*> out;
    for (const std::vector<Component*>* list : {&updateList_, &physicsList_, &lateList_})
        for (Component* c : *list)
            if (c->live_ && !c->removed_) out.push_back(c);
    // A component with several hooks is in several lists. Sorting puts its copies side by side,
    // which unique needs, provided no two components share both sort keys.
    std::sort(out.begin(), out.end(), runsBefore);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void World::join(size_t slot, std::unique_ptr<EngineSystem> system) {
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    // The slot is filled before the pointer is moved away, so a system added during a frame can be
    // found at once though its hooks wait for the frame's end.
    systemSlots_[slot] = system.get();
    (inFrame_ ? joining_ : systems_).push_back(std::move(system));
}

void World::refuseSecondSystem(const char* typeName) {
    (void)LEAPRUN_EXPECT(false, str("refused a second system of type ", typeName, ": a world holds one of each"));
}

bool World::isLiveHere(const GameObject* o) const { return o->world_ == this && o->inScene_ && !o->prototype_; }

// Routines and delayed calls belong to the scheduler; these are the doors components use.

RoutineHandle World::startRoutine(Component* owner, Task task) {
    if (!LEAPRUN_EXPECT(owner, "startRoutine: no owner")) return {};
    return scheduler_.start(owner, std::move(task));
}

// This only marks the routine and its chain of awaited children; the frames are freed in a later
// sweep, so a routine can stop itself while running.
void World::stopRoutine(RoutineHandle handle) { scheduler_.stop(handle); }

void World::stopRoutines(Component* owner) {
    // Raises the owner's epoch, which ends its earlier routines but not those it starts
    // afterwards.
    if (LEAPRUN_EXPECT(owner, "stopRoutines: no owner")) scheduler_.stopAll(owner);
}

size_t World::routineCount() const { return scheduler_.routineCount(); }

void World::invoke(Component* owner, std::string_view method, double delay, double repeat, TimeMode mode) {
    if (!LEAPRUN_EXPECT(owner, "invoke: no owner")) return;
    // NaN is refused here, while a negative or infinite time passes and the scheduler turns it
    // into 0.
    if (!LEAPRUN_EXPECT(!std::isnan(delay) && !std::isnan(repeat), str("invoke ", method, ": a time is not a number")))
        return;
    scheduler_.invoke(owner, method, delay, repeat, mode, time_);
}

void World::cancelInvoke(Component* owner, std::string_view method) { scheduler_.cancelInvoke(owner, method); }

// An empty method name asks whether the owner has any call pending.
bool World::isInvoking(const Component* owner, std::string_view method) const {
    return scheduler_.isInvoking(owner, method);
}

}  // namespace leaprun
