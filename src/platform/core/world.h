#pragma once
// The world: every scene object, the frame loop and its services. One frame runs, in order:
//  1 frame time   2 input (and UI presses)   3 host messages   4 a scene load requested earlier
//  5 first-frame hooks   6 physics steps (hooks, simulation, triggers)   7 update hooks
//  8 routines and delayed calls   9 animators   10 late-update hooks   11 render
//  12 deferred destruction
// Update, physics-step and late-update hooks run by their type's update order, then creation order.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/engine_system.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/scheduler.h"
#include "platform/core/task.h"
#include "platform/core/time.h"

namespace leaprun {

class World;

// Builds the objects of a scene (the scene file loader). The objects come back staged: built with their
// fields and references but not yet part of the world, so a failed load leaves nothing behind.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Throws ContentError.
    virtual std::vector<GameObject*> build(World& world, const std::string& sceneName) = 0;
};

// Feeds input events into the frame (the window, or a script in headless runs).
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(World& world, Input& input) = 0;
};

struct SceneLoadHandle {
    uint64_t id = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world currently running frames (there is one at a time); game code that reaches the engine
    // statically goes through it.
    static World* current();

    // --- frames and time
    void frame(float realDeltaSeconds);
    // Deterministic mode: every frame lasts `seconds` (unscaled), real time included. 0 turns it off.
    void setFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }
    float fixedFrameTime() const { return fixedFrameTime_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    float timeScale() const { return time_.timeScale; }
    Input& input() { return input_; }
    void setInputSource(InputSource* source) { inputSource_ = source; }
    // Screen size in pixels (headless: --screen, default 1280x720).
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    void setFocus(bool focused);

    // --- objects
    // A new active object at the top level (or under parent), live at once.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // A copy of a tree (a template's prototype or a live object) with references inside it remapped to
    // the copy; created and enabled at once when it ends up active.
    GameObject* instantiate(GameObject* original, GameObject* parent = nullptr);
    GameObject* instantiate(GameObject* original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // A copy left inactive (at the top level, placed as given): it comes alive only when activated, so
    // objects can keep a fresh copy of themselves in reserve.
    GameObject* instantiateInactive(GameObject* original, Vec3 position, Quat rotation);
    // Deferred to the end of the frame; the object leaves physics and the frame loop at once.
    void destroy(GameObject* object);
    void destroy(GameObject* object, float delaySeconds);
    void destroy(Component* component);
    // Survives scene loads (moves the object's root to the persistent set).
    void dontDestroyOnLoad(GameObject* object);
    bool isPersistent(const GameObject* object) const;

    // Objects for loaders: built staged (not live), adopted later in one go.
    GameObject* createStagedObject(std::string name, GameObject* parent = nullptr);
    // Makes staged roots live: appended to the top level in order, then created and enabled per object
    // in that order.
    void adopt(const std::vector<GameObject*>& roots);
    // Frees staged objects without running hooks (a failed load).
    void discardStaged(const std::vector<GameObject*>& roots);
    // Prototypes back templates: never active, never found by searches, copied by instantiate.
    GameObject* createPrototype(std::string name);
    // A staged copy of a tree (a loader placing a template instance), references remapped.
    GameObject* copyStaged(GameObject* original, GameObject* stagedParent = nullptr);
    // A prototype copied from another (a template built on another template), references remapped.
    GameObject* copyPrototype(GameObject* original);

    const std::vector<GameObject*>& roots() const { return roots_; }

    // --- look-ups (active objects only unless asked)
    GameObject* find(std::string_view name, bool includeInactive = false) const;
    // "Root/Child/Leaf" from the top level.
    GameObject* findPath(std::string_view path, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachObject(includeInactive, [&](GameObject* o) {
            if (!found) found = o->getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject(includeInactive, [&](GameObject* o) {
            for (T* t : o->getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Visits live objects depth first in scene order; the callback returns false to stop.
    void forEachObject(bool includeInactive, const std::function<bool(GameObject*)>& fn) const;

    // --- scenes
    void setSceneSource(SceneSource* source) { sceneSource_ = source; }
    void setSceneList(std::vector<std::string> names) { sceneList_ = std::move(names); }
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    int sceneIndex(std::string_view name) const;
    // Completes at step 4 of the next frame; in the background, a frame later still.
    SceneLoadHandle loadScene(const std::string& name, bool background = false);
    SceneLoadHandle loadScene(int buildIndex, bool background = false);
    bool isLoadDone(SceneLoadHandle h) const { return h.id != 0 && h.id <= lastCompletedLoad_; }
    // Builds and switches at once (the runner's first scene); throws ContentError, leaving the world as
    // it was.
    void loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeSceneName_; }
    int activeSceneIndex() const { return sceneIndex(activeSceneName_); }
    const std::string& lastLoadError() const { return lastLoadError_; }

    // --- services
    template <class S>
    S* system() const {
        const size_t slot = systemSlot<S>();
        return slot < systemSlots_.size() ? static_cast<S*>(systemSlots_[slot]) : nullptr;
    }
    // The system of that type; one the world was not made with is added (see addSystem).
    template <class S>
    S& systemOf() {
        if (S* s = system<S>()) return *s;
        return addSystem(std::make_unique<S>());
    }
    // A system the world was not made with (one a build adds, such as the renderer's pose recorder).
    // Found at once; added during a frame, it joins the frame loop when that frame ends, so the loop
    // never walks a list that changes under it. A world holds one system of a type.
    template <class S>
    S& addSystem(std::unique_ptr<S> s) {
        if (S* existing = system<S>()) {
            refuseSecondSystem(typeid(S).name());
            return *existing;
        }
        S* raw = s.get();
        join(systemSlot<S>(), std::move(s));
        return *raw;
    }

    // --- routines and delayed calls (used through Component)
    RoutineHandle startRoutine(Component* owner, Task task);
    void stopRoutine(RoutineHandle handle);
    void stopRoutines(Component* owner);
    void invoke(Component* owner, std::string_view method, double delay, double repeat,
                TimeMode mode = TimeMode::Game);
    void cancelInvoke(Component* owner, std::string_view method);  // empty method: all
    bool isInvoking(const Component* owner, std::string_view method) const;
    size_t routineCount() const;

    // The live components with update, physics-step or late-update hooks, in the order those hooks
    // run (each kind in this order, skipping the components without it).
    std::vector<Component*> updateOrder() const;

    // Component lifecycle plumbing used by GameObject.
    void componentAttached(Component* c);
    void componentEnabledChanged(Component* c);
    void activeChanged(GameObject* o);
    void childrenChanged(GameObject*) {}

private:
    friend class GameObject;
    void join(size_t slot, std::unique_ptr<EngineSystem> system);
    void refuseSecondSystem(const char* typeName);
    bool isLiveHere(const GameObject* o) const;  // in this world's live scene (not staged, not a template)
    void beginFrameTime(float realDelta);
    void runPhysicsSteps();
    void runFirstFrames();
    void dispatch(std::vector<Component*>& list, void (Component::*hook)());
    void completeSceneLoad();
    void switchScene(std::vector<GameObject*> staged, const std::string& name);
    void runDeferredDestruction();

    void activateTree(GameObject* o);
    void activateTrees(const std::vector<GameObject*>& roots);
    void deactivateTree(GameObject* o);
    void activateComponent(Component* c);
    void deactivateComponent(Component* c);
    void queueStart(Component* c);
    void joinUpdateLists(Component* c);
    // By the type's update order, then by creation order.
    static bool runsBefore(const Component* a, const Component* b);
    void markDestroying(GameObject* o);
    // Runs the disable and destroy hooks of the trees and components, then frees them all at once.
    void tearDown(const std::vector<GameObject*>& roots, const std::vector<Component*>& components);
    void gather(GameObject* root, std::vector<GameObject*>& dead, bool runHooks);
    void collect(GameObject* o, std::vector<GameObject*>& dead);
    void runDestroyHooks(Component* c);
    void release(const std::vector<GameObject*>& dead, const std::vector<Component*>& components);
    void freeTrees(const std::vector<GameObject*>& roots);  // without hooks
    void detach(GameObject* o);
    GameObject* cloneTree(GameObject* original, GameObject* parent, CopyMap& map,
                          std::vector<std::pair<Component*, Component*>>& pairs);

    Time time_;
    float fixedFrameTime_ = 0;
    double physicsAccumulator_ = 0;
    Input input_;
    InputSource* inputSource_ = nullptr;
    Vec2 screenSize_{1280, 720};

    std::vector<GameObject*> roots_;
    std::vector<GameObject*> prototypes_;
    // Handles, not pointers: a scene switch may free a pending object before the end of the frame.
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    struct TimedDestroy {
        Ref<GameObject> object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroy_;

    uint64_t nextCreationOrder_ = 1;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Component*> updateList_, physicsList_, lateList_;
    bool listsDirty_ = false;

    Scheduler scheduler_;

    SceneSource* sceneSource_ = nullptr;
    std::vector<std::string> sceneList_;
    std::string activeSceneName_;
    struct PendingLoad {
        uint64_t id;
        std::string name;
        uint64_t readyFrame;
    };
    std::optional<PendingLoad> pendingLoad_;
    uint64_t nextLoadId_ = 1;
    uint64_t lastCompletedLoad_ = 0;
    std::string lastLoadError_;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::unique_ptr<EngineSystem>> joining_;  // added during the current frame
    bool inFrame_ = false;
    std::vector<EngineSystem*> systemSlots_;  // by systemSlot<S>(); null where the world has none
    World* previousCurrent_ = nullptr;
};

template <class Arg>
bool GameObject::sendMessage(std::string_view method, Arg&& arg) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isRemoved() || !c->type().message(method)) continue;
        any = c->callMessage(method, MessageArg(std::forward<Arg>(arg))) || any;
    }
    return any;
}

}  // namespace leaprun
