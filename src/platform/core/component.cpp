/*
 * Forwards a component's routines, delayed calls and enabled switch to the world of its object,
 * and finds its message methods through its registered type. Stopping routines or switching
 * enabled is allowed on a component without an object, while the time and the delayed calls need
 * one.
 */
#include "platform/core/component.h"

#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

const Time& Component::time() const { return world().time(); }

const ComponentType& Component::type() const {
    if (!type_) {
        // A component type that was never registered by name still gets an entry on first use.
        static ComponentType unnamed = [] {
            ComponentType t;
            t.name = "Component";
            return t;
        }();
        // typeid of the object gives its most derived type. The result is not stored in type_, so
        // the lookup repeats on each call while type_ is null.
        const ComponentType* found = ComponentRegistry::find(std::type_index(typeid(*this)));
        return found ? *found : unnamed;
    }
    return *type_;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object only the flag changes.
    if (gameObject_) world().componentEnabledChanged(this);
}

RoutineHandle Component::startRoutine(Task task) {
    // The component's own enabled switch is not tested here, so a disabled component on an active
    // object passes.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || removed_) {
        Log::warning(str("routine not started: ", gameObject_ ? gameObject_->name() : std::string("?"),
                         " is inactive"));
        return {};
    }
    return world().startRoutine(this, std::move(task));
}

void Component::stopRoutine(RoutineHandle handle) {
    if (gameObject_) world().stopRoutine(handle);
}

void Component::stopAllRoutines() {
    if (gameObject_) world().stopRoutines(this);
}

void Component::invoke(std::string_view method, float delaySeconds, TimeMode mode) {
    // A repeat time of 0 marks a single call.
    world().invoke(this, method, delaySeconds, 0, mode);
}

void Component::invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds, TimeMode mode) {
    world().invoke(this, method, delaySeconds, repeatSeconds, mode);
}

void Component::cancelInvoke(std::string_view method) { world().cancelInvoke(this, method); }
// An empty name stands for every delayed call of this component.
void Component::cancelInvoke() { world().cancelInvoke(this, {}); }
bool Component::isInvoking(std::string_view method) const { return world().isInvoking(this, method); }

bool Component::callMessage(std::string_view method, const MessageArg& arg) {
    const MessageInfo* info = type().message(method);
    if (!info) {
        Log::error(str(type().name, " on ", gameObject_ ? gameObject_->name() : std::string("?"),
                       " has no method ", method));
        return false;
    }
    std::string error;
    // A call can fail although the method exists; the reason it writes to error goes to the log.
    if (!info->call(*this, arg, error)) {
        Log::error(str(type().name, ".", method, " ", error));
        return false;
    }
    return true;
}

}  // namespace leaprun
