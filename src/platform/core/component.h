#pragma once
// Components live on scene objects. The engine calls their hooks in the order of the frame loop:
// create (once, on the object's first activation), enable (after create and on every activation),
// first frame (once, before the first update), update, physics step, late update, disable (on every
// deactivation and before destruction), destroy; plus trigger, contact, mover-hit and focus events.
// A behaviour is a component of game code; it also owns routines and delayed calls.
// Update, physics-step and late-update hooks run by the type's update order, lowest first, and in
// creation order within one order. A type that must run before or after others declares it:
//   static constexpr int kUpdateOrder = -200;   // moves before what rides on it
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/message.h"
#include "platform/core/task.h"
#include "platform/core/time.h"

namespace leaprun {

class Collider;
struct ContactInfo;
struct MoverHit;
struct ComponentType;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    World& world() const { return gameObject_->world(); }
    const Time& time() const;
    const ComponentType& type() const;

    // Shorthand for the object's transform.
    Vec3 position() const { return gameObject_->position(); }
    void setPosition(Vec3 p) { gameObject_->setPosition(p); }

    // The enabled switch: off stops the update hooks and runs disable; on again runs enable.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_ && !removed_; }
    bool isRemoved() const { return removed_; }

    template <class T>
    T* getComponent() const { return gameObject_->getComponent<T>(); }

    // Starts a routine: it runs at once up to its first wait. Deactivating the object stops it.
    RoutineHandle startRoutine(Task task);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Delayed calls of this component's message methods by name, on game time unless asked for real
    // time (TimeMode::Real: they run while the world is paused at time scale 0). They run unless the
    // component is destroyed or they are cancelled (deactivation does not cancel them).
    void invoke(std::string_view method, float delaySeconds, TimeMode mode = TimeMode::Game);
    void invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds,
                         TimeMode mode = TimeMode::Game);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;

    // Calls one of this component's message methods by name; false (and a log line) when it has none.
    bool callMessage(std::string_view method, const MessageArg& arg = {});

    // Hooks.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onContact(const ContactInfo& /*contact*/) {}
    virtual void onMoverHit(const MoverHit& /*hit*/) {}
    virtual void onFocusChanged(bool /*focused*/) {}
    // Destruction of this component or its object was requested: engine components leave their
    // systems here (physics at once), before the deferred disable and destroy.
    virtual void onDestroyRequested() {}
    // While the component watches its object (GameObject::watchChanges): the object's transform, an
    // ancestor's or its layer has just changed. Note it and catch up later; the object may change again.
    virtual void onObjectChanged() {}
    // Designer fields were just set from outside the game's code (a --set override): components that
    // keep a copy of them elsewhere bring it up to date.
    virtual void onFieldsChanged() {}

private:
    friend class World;
    friend class GameObject;
    friend class Scheduler;

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint64_t creationOrder_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;      // enable ran and disable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool removed_ = false;   // destruction requested
    bool inUpdateLists_ = false;
    bool freeing_ = false;        // freed at the end of this destruction pass
    uint32_t routineEpoch_ = 0;   // bumped to stop every routine started before
    bool watching_ = false;       // told of its object's changes
};

using Behaviour = Component;

}  // namespace leaprun
