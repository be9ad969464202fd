#include "platform/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/log.h"

namespace leaprun {

namespace {
World* currentWorld = nullptr;
uint64_t routineFrame = 0;
// Game-time comparisons of summed float frame times allow this much rounding.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

uint64_t currentRoutineFrame() { return routineFrame; }

World* World::current() { return currentWorld; }

World::World() {
    previousCurrent_ = currentWorld;
    currentWorld = this;
}

World::~World() {
    std::vector<Ref<GameObject>> all(roots_.begin(), roots_.end());
    for (Ref<GameObject>& r : all)
        if (GameObject* o = r.get()) destroyNow(o);
    for (GameObject* p : std::vector<GameObject*>(prototypes_)) freeTree(p);
    prototypes_.clear();
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    if (currentWorld == this) currentWorld = previousCurrent_;
}

// ---------------------------------------------------------------- frames

void World::frame(float realDeltaSeconds) {
    currentWorld = this;
    beginFrameTime(realDeltaSeconds);
    routineFrame = time_.frameCount;

    input_.beginFrame();
    if (inputSource_) inputSource_->poll(*this, input_);
    input_.applyQueued();
    for (auto& s : systems_) s->onInput(*this);

    for (auto& s : systems_) s->onHostMessages(*this);

    completeSceneLoad();
    runFirstFrames();
    runPhysicsSteps();
    dispatch(updateList_, &Component::onUpdate);
    runRoutines();
    runDelayedCalls();
    for (auto& s : systems_) s->onAnimate(*this, time_.deltaTime);
    dispatch(lateList_, &Component::onLateUpdate);
    for (auto& s : systems_) s->onRender(*this);
    runDeferredDestruction();
    for (auto& s : systems_) s->onEndFrame(*this);
}

void World::beginFrameTime(float realDelta) {
    ++time_.frameCount;
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    float unscaled = fixedFrameTime_ > 0 ? fixedFrameTime_ : realDelta;
    unscaled = std::min(unscaled, Time::kMaxFrameTime);
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    time_.realTime += fixedFrameTime_ > 0 ? fixedFrameTime_ : realDelta;
}

void World::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::error(str("refused time scale ", scale));
        return;
    }
    time_.timeScale = scale;
}

void World::setFocus(bool focused) {
    InputEvent e;
    e.kind = InputEvent::Kind::Focus;
    e.focused = focused;
    input_.queue(e);
    forEachObject(false, [&](GameObject* o) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->live_ && !c->removed_) c->onFocusChanged(focused);
        }
        return true;
    });
}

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
    physicsAccumulator_ = std::max(0.0, physicsAccumulator_);
    time_.physicsAlpha = static_cast<float>(std::min(1.0, physicsAccumulator_ / step));
}

void World::dispatch(std::vector<Component*>& list, void (Component::*hook)()) {
    // Lists only grow in the first-frame step and only shrink at deferred destruction, so indices
    // stay valid while hooks run.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->live_ && !c->removed_) (c->*hook)();
    }
}

void World::runFirstFrames() {
    std::vector<Ref<Component>> pending;
    pending.swap(pendingStart_);
    for (Ref<Component>& r : pending) {
        Component* c = r.get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->live_ || c->removed_) continue;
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

void World::joinUpdateLists(Component* c) {
    if (c->inUpdateLists_) return;
    c->inUpdateLists_ = true;
    const ComponentType& t = c->type();
    auto insert = [c](std::vector<Component*>& list) {
        auto at = std::upper_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) {
            return a->creationOrder_ < b->creationOrder_;
        });
        list.insert(at, c);
    };
    if (t.hasUpdate) insert(updateList_);
    if (t.hasPhysicsStep) insert(physicsList_);
    if (t.hasLateUpdate) insert(lateList_);
}

// ---------------------------------------------------------------- lifecycle

void World::componentAttached(Component* c) {
    GameObject* o = c->gameObject_;
    if (o->inScene_ && o->activeInHierarchy_) activateComponent(c);
}

void World::componentEnabledChanged(Component* c) {
    GameObject* o = c->gameObject_;
    if (!c->created_ || !o->inScene_ || !o->activeInHierarchy_) return;
    if (c->enabled_) activateComponent(c);
    else deactivateComponent(c);
}

void World::activateComponent(Component* c) {
    GameObject* o = c->gameObject_;
    if (c->removed_ || !o->inScene_ || !o->activeInHierarchy_) return;
    if (!c->created_) {
        c->created_ = true;
        c->creationOrder_ = nextCreationOrder_++;
        c->onCreate();
        if (c->removed_ || !o->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        c->onEnable();
        queueStart(c);
    }
}

void World::deactivateComponent(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    c->onDisable();
}

void World::activeChanged(GameObject* o) {
    bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    bool shouldBe = parentActive && o->activeSelf_ && o->inScene_ && !o->prototype_;
    if (shouldBe == o->activeInHierarchy_) return;
    if (shouldBe) activateTree(o);
    else deactivateTree(o);
}

void World::activateTree(GameObject* root) { activateTrees({root}); }

void World::activateTrees(const std::vector<GameObject*>& roots) {
    // Flags first, for every tree, then hooks in depth-first order: a hook sees the new state of
    // everything activated with it (a scene's later objects included).
    std::vector<Ref<GameObject>> changed;
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        if (!o->activeSelf_ || o->activeInHierarchy_ || !o->inScene_ || o->prototype_) return;
        if (o->parent_ && !o->parent_->activeInHierarchy_) return;
        o->activeInHierarchy_ = true;
        changed.push_back(o);
        for (GameObject* c : o->children_) mark(c);
    };
    for (GameObject* r : roots) mark(r);
    for (Ref<GameObject>& r : changed) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            activateComponent(o->components_[i].get());
            if (!o->activeInHierarchy_) break;
        }
    }
}

void World::deactivateTree(GameObject* root) {
    std::vector<Ref<GameObject>> changed;
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        if (!o->activeInHierarchy_) return;
        o->activeInHierarchy_ = false;
        changed.push_back(o);
        for (GameObject* c : o->children_) mark(c);
    };
    mark(root);
    for (Ref<GameObject>& r : changed) {
        GameObject* o = r.get();
        if (!o || o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            deactivateComponent(c);
            stopRoutines(c);
        }
    }
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(std::string name, GameObject* parent) {
    auto* o = new GameObject(*this, std::move(name));
    o->inScene_ = true;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    activeChanged(o);
    return o;
}

GameObject* World::createStagedObject(std::string name, GameObject* parent) {
    auto* o = new GameObject(*this, std::move(name));
    if (parent) {
        o->parent_ = parent;
        o->prototype_ = parent->prototype_;
        parent->children_.push_back(o);
    }
    return o;
}

GameObject* World::createPrototype(std::string name) {
    auto* o = new GameObject(*this, std::move(name));
    o->prototype_ = true;
    prototypes_.push_back(o);
    return o;
}

void World::adopt(const std::vector<GameObject*>& staged) {
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->inScene_ = true;
        o->prototype_ = false;
        for (GameObject* c : o->children_) mark(c);
    };
    for (GameObject* r : staged) {
        mark(r);
        roots_.push_back(r);
    }
    activateTrees(staged);
}

void World::discardStaged(const std::vector<GameObject*>& staged) {
    for (GameObject* r : staged) freeTree(r);
}

GameObject* World::cloneTree(GameObject* original, GameObject* parent, CopyMap& map,
                             std::vector<std::pair<Component*, Component*>>& pairs) {
    auto* copy = new GameObject(*this, original->name_);
    copy->tag_ = original->tag_;
    copy->layer_ = original->layer_;
    copy->activeSelf_ = original->activeSelf_;
    copy->localPosition_ = original->localPosition_;
    copy->localRotation_ = original->localRotation_;
    copy->localScale_ = original->localScale_;
    map.map[original] = copy;
    if (parent) {
        copy->prototype_ = parent->prototype_;
        copy->parent_ = parent;
        parent->children_.push_back(copy);
    }
    for (const auto& c : original->components_) {
        const ComponentType& type = c->type();
        if (!type.create) {
            Log::error(str("cannot copy the component ", type.name, " of ", original->name_));
            continue;
        }
        std::unique_ptr<Component> made = type.create();
        if (!made) continue;
        Component* raw = made.get();
        raw->gameObject_ = copy;
        raw->type_ = &type;
        raw->enabled_ = c->enabled_;
        copy->components_.push_back(std::move(made));
        map.map[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    for (GameObject* child : original->children_) cloneTree(child, copy, map, pairs);
    return copy;
}

GameObject* World::copyStaged(GameObject* original, GameObject* stagedParent) {
    CopyMap map;
    std::vector<std::pair<Component*, Component*>> pairs;
    GameObject* copy = cloneTree(original, stagedParent, map, pairs);
    for (auto& [from, to] : pairs) {
        const ComponentType& type = from->type();
        copyFields(type.self(to), type.self(from), type.fields(), map);
    }
    return copy;
}

GameObject* World::instantiate(GameObject* original, GameObject* parent) {
    if (!original) {
        Log::error("instantiate: no original to copy");
        return nullptr;
    }
    GameObject* copy = copyStaged(original);
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->inScene_ = true;
        for (GameObject* c : o->children_) mark(c);
    };
    mark(copy);
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(copy);
    } else {
        roots_.push_back(copy);
    }
    activeChanged(copy);
    return copy;
}

GameObject* World::instantiate(GameObject* original, Vec3 position, Quat rotation, GameObject* parent) {
    if (!original) {
        Log::error("instantiate: no original to copy");
        return nullptr;
    }
    // Place the copy before it comes alive, so its create and enable hooks see where it stands.
    bool wasActive = original->activeSelf_;
    original->activeSelf_ = false;
    GameObject* copy = instantiate(original, parent);
    original->activeSelf_ = wasActive;
    copy->setPosition(position);
    copy->setRotation(rotation);
    copy->setActive(wasActive);
    return copy;
}

void World::destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    if (object->prototype_ || !object->inScene_) {
        Log::error(str("refused to destroy ", object->name_, ": it is a template, not a scene object"));
        return;
    }
    markDestroying(object);
    pendingDestroy_.push_back(object);
}

void World::destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (!(delaySeconds > 0)) {
        destroy(object);
        return;
    }
    timedDestroy_.push_back({object, time_.time + delaySeconds});
}

void World::destroy(Component* component) {
    if (!component || component->removed_) return;
    component->removed_ = true;
    component->onDestroyRequested();
    stopRoutines(component);
    pendingComponentDestroy_.push_back(component);
}

void World::markDestroying(GameObject* o) {
    o->destroying_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->removed_) continue;
        c->removed_ = true;
        c->onDestroyRequested();
        stopRoutines(c);
    }
    for (GameObject* child : o->children_)
        if (!child->destroying_) markDestroying(child);
}

void World::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* r = object->root();
    r->persistent_ = true;
}

bool World::isPersistent(const GameObject* object) const {
    const GameObject* r = object;
    while (r->parent_) r = r->parent_;
    return r->persistent_;
}

void World::runDeferredDestruction() {
    for (size_t i = 0; i < timedDestroy_.size();) {
        if (time_.time + kTimeEpsilon >= timedDestroy_[i].due) {
            GameObject* o = timedDestroy_[i].object.get();
            timedDestroy_.erase(timedDestroy_.begin() + static_cast<ptrdiff_t>(i));
            if (o) destroy(o);
        } else {
            ++i;
        }
    }
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroy_);
        for (Ref<Component>& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject* o = c->gameObject_;
            if (o->destroying_) continue;  // goes with its object
            deactivateComponent(c);
            if (c->created_) c->onDestroy();
            std::unordered_set<Component*> gone{c};
            auto drop = [&](std::vector<Component*>& list) {
                std::erase_if(list, [&](Component* x) { return gone.count(x) != 0; });
            };
            drop(updateList_);
            drop(physicsList_);
            drop(lateList_);
            std::erase_if(o->components_, [&](const std::unique_ptr<Component>& x) { return x.get() == c; });
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(pendingDestroy_);
        for (Ref<GameObject>& r : objects)
            if (GameObject* o = r.get()) destroyNow(o);
    }
}

void World::destroyNow(GameObject* root) {
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        tree.push_back(o);
        for (GameObject* c : o->children_) collect(c);
    };
    collect(root);
    if (!root->destroying_) markDestroying(root);
    for (GameObject* o : tree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            deactivateComponent(c);
            if (c->created_) {
                c->created_ = false;
                c->onDestroy();
            }
        }
        o->activeInHierarchy_ = false;
    }
    std::unordered_set<Component*> gone;
    for (GameObject* o : tree)
        for (const auto& c : o->components_) gone.insert(c.get());
    auto drop = [&](std::vector<Component*>& list) {
        std::erase_if(list, [&](Component* x) { return gone.count(x) != 0; });
    };
    drop(updateList_);
    drop(physicsList_);
    drop(lateList_);
    detach(root);
    freeTree(root);
}

void World::detach(GameObject* o) {
    auto remove = [o](std::vector<GameObject*>& list) { std::erase(list, o); };
    if (o->parent_) remove(o->parent_->children_);
    else {
        remove(roots_);
        remove(prototypes_);
    }
    o->parent_ = nullptr;
}

void World::freeTree(GameObject* o) {
    for (GameObject* c : o->children_) {
        c->parent_ = nullptr;
        freeTree(c);
    }
    o->children_.clear();
    if (o->parent_) {
        std::erase(o->parent_->children_, o);
        o->parent_ = nullptr;
    }
    std::erase(roots_, o);
    std::erase(prototypes_, o);
    stopRoutinesOfObject(o);
    delete o;
}

// ---------------------------------------------------------------- look-ups

void World::forEachObject(bool includeInactive, const std::function<bool(GameObject*)>& fn) const {
    std::function<bool(GameObject*)> walk = [&](GameObject* o) {
        if (!includeInactive && !o->activeInHierarchy_) return true;
        if (!fn(o)) return false;
        for (size_t i = 0; i < o->children_.size(); ++i)
            if (!walk(o->children_[i])) return false;
        return true;
    };
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!walk(roots_[i])) return;
}

GameObject* World::find(std::string_view name, bool includeInactive) const {
    if (name.find('/') != std::string_view::npos) return findPath(name, includeInactive);
    GameObject* found = nullptr;
    forEachObject(includeInactive, [&](GameObject* o) {
        if (o->name_ == name) found = o;
        return found == nullptr;
    });
    return found;
}

GameObject* World::findPath(std::string_view path, bool includeInactive) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_ != first) continue;
        GameObject* o = slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
        if (o && (includeInactive || o->activeInHierarchy_)) return o;
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject(false, [&](GameObject* o) {
        if (o->tag_ == tag) found = o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject(false, [&](GameObject* o) {
        if (o->tag_ == tag) out.push_back(o);
        return true;
    });
    return out;
}

// ---------------------------------------------------------------- scenes

int World::sceneIndex(std::string_view name) const {
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i] == name) return static_cast<int>(i);
    return -1;
}

SceneLoadHandle World::loadScene(const std::string& name, bool background) {
    if (sceneIndex(name) < 0) {
        Log::error(str("scene \"", name, "\" is not in the scene list"));
        return {};
    }
    if (pendingLoad_) Log::warning(str("scene load of ", pendingLoad_->name, " replaced by ", name));
    pendingLoad_ = PendingLoad{nextLoadId_++, name, time_.frameCount + (background ? 2u : 1u)};
    return {pendingLoad_->id};
}

SceneLoadHandle World::loadScene(int buildIndex, bool background) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        Log::error(str("no scene with build index ", buildIndex));
        return {};
    }
    return loadScene(sceneList_[static_cast<size_t>(buildIndex)], background);
}

void World::completeSceneLoad() {
    if (!pendingLoad_ || time_.frameCount < pendingLoad_->readyFrame) return;
    PendingLoad load = *pendingLoad_;
    pendingLoad_.reset();
    if (!sceneSource_) {
        lastLoadError_ = "no scene source";
        Log::error(str("cannot load scene ", load.name, ": no scene source"));
        lastCompletedLoad_ = load.id;
        return;
    }
    std::vector<GameObject*> staged;
    try {
        staged = sceneSource_->build(*this, load.name);
    } catch (const ContentError& e) {
        lastLoadError_ = e.what();
        Log::error(e.what());
        lastCompletedLoad_ = load.id;
        return;
    }
    switchScene(std::move(staged), load.name);
    lastCompletedLoad_ = load.id;
}

void World::loadSceneNow(const std::string& name) {
    if (!sceneSource_) throw ContentError("no scene source to load " + name);
    std::vector<GameObject*> staged = sceneSource_->build(*this, name);
    switchScene(std::move(staged), name);
}

void World::switchScene(std::vector<GameObject*> staged, const std::string& name) {
    std::vector<Ref<GameObject>> old;
    for (GameObject* r : roots_)
        if (!r->persistent_) old.push_back(r);
    for (Ref<GameObject>& r : old)
        if (GameObject* o = r.get()) destroyNow(o);
    activeSceneName_ = name;
    lastLoadError_.clear();
    adopt(staged);
}

// ---------------------------------------------------------------- routines and delayed calls

RoutineHandle World::startRoutine(Component* owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return {};
    auto r = std::make_unique<Routine>();
    r->id = nextRoutineId_++;
    r->handle = h;
    r->owner = owner;
    h.promise().routine = r.get();
    Routine* raw = r.get();
    routines_.push_back(std::move(r));
    resumeRoutine(*raw);
    return {raw->id};
}

void World::resumeRoutine(Routine& r) {
    if (r.stopped || r.done) return;
    r.wait = WaitKind::None;
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.handle.done()) r.done = true;
}

void World::stopRoutine(RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->id == handle.id) r->stopped = true;
}

void World::stopRoutines(Component* owner) {
    for (auto& r : routines_)
        if (r->owner == owner) r->stopped = true;
}

void World::stopRoutinesOfObject(GameObject* o) {
    for (auto& r : routines_)
        if (r->owner && r->owner->gameObject_ == o) {
            r->stopped = true;
            r->owner = nullptr;
        }
}

size_t World::routineCount() const {
    size_t n = 0;
    for (const auto& r : routines_)
        if (!r->stopped && !r->done) ++n;
    return n;
}

void World::runRoutines() {
    const uint64_t frame = time_.frameCount;
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Routine* r = routines_[i].get();
        // A wait entered in this frame is first counted in the next one.
        if (r->stopped || r->done || r->running || r->enteredFrame == frame) continue;
        bool due = false;
        switch (r->wait) {
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::Seconds:
                r->remaining -= time_.deltaTime;
                due = r->remaining <= kTimeEpsilon;
                break;
            case WaitKind::RealSeconds:
                r->remaining -= time_.unscaledDeltaTime;
                due = r->remaining <= kTimeEpsilon;
                break;
            case WaitKind::Until: due = r->predicate(); break;
            case WaitKind::Whilst: due = !r->predicate(); break;
            case WaitKind::None: break;
        }
        if (due) resumeRoutine(*r);
    }
    sweepRoutines();
}

void World::sweepRoutines() {
    std::vector<std::unique_ptr<Routine>> dead;
    for (auto& r : routines_)
        if ((r->stopped || r->done) && !r->running) dead.push_back(std::move(r));
    std::erase_if(routines_, [](const std::unique_ptr<Routine>& r) { return !r; });
    // Destroying a coroutine frame runs its locals' destructors; do it after the list is settled.
    for (auto& r : dead)
        if (r->handle) r->handle.destroy();
}

void World::invoke(Component* owner, std::string_view method, double delay, double repeat) {
    if (!owner->type().message(method)) {
        Log::error(str(owner->type().name, " has no method ", method, " to call later"));
        return;
    }
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    if (!std::isfinite(repeat) || repeat < 0) repeat = 0;
    delayedCalls_.push_back({owner, std::string(method), time_.time + delay, repeat, false});
}

void World::cancelInvoke(Component* owner, std::string_view method) {
    for (DelayedCall& d : delayedCalls_)
        if (d.owner.get() == owner && (method.empty() || d.method == method)) d.cancelled = true;
}

bool World::isInvoking(const Component* owner, std::string_view method) const {
    for (const DelayedCall& d : delayedCalls_)
        if (!d.cancelled && d.owner.get() == owner && (method.empty() || d.method == method)) return true;
    return false;
}

void World::runDelayedCalls() {
    const size_t count = delayedCalls_.size();
    for (size_t i = 0; i < count; ++i) {
        if (delayedCalls_[i].cancelled) continue;
        Component* c = delayedCalls_[i].owner.get();
        if (!c || c->removed_) {
            delayedCalls_[i].cancelled = true;
            continue;
        }
        if (time_.time + kTimeEpsilon < delayedCalls_[i].due) continue;
        std::string method = delayedCalls_[i].method;
        if (delayedCalls_[i].repeat > 0) delayedCalls_[i].due += delayedCalls_[i].repeat;
        else delayedCalls_[i].cancelled = true;
        c->callMessage(method);  // may add delayed calls: the vector may move, so nothing is held across it
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& d) { return d.cancelled; });
}

}  // namespace leaprun
