/*
 * Carries a body's settings to the physics world through the colliders on its object, and reads or
 * writes velocity there. Enabling, disabling, a destroy request and a kinematic switch all go
 * through applyToColliders. Velocity is not stored here, so it exists only while a collider is in
 * physics.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/component_type.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace leaprun {

LEAPRUN_COMPONENT(Rigidbody);

// Colliders read the body's state themselves; this makes the ones already in physics re-read it.
void Rigidbody::applyToColliders() {
    PhysicsSystem* system = world().system<PhysicsSystem>();
    for (Collider* c : gameObject()->getComponents<Collider>()) {
        // Set before the skip below, so a collider not yet in physics still has the right body
        // pointer.
        c->body_ = isActiveAndEnabled() ? this : nullptr;
        if (!system || !c->inPhysics()) continue;
        system->changed(c);  // followed in every step while it has a body
        c->syncedMotion_ = c->motionFromBody();
        system->physics().setMotion(c->colliderId(), c->syncedMotion_, mass);
        system->physics().setDetectsTriggers(c->colliderId(), c->detectsTriggers());
    }
}

void Rigidbody::setKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    // While inactive only the flag changes; onEnable applies it later.
    if (isActiveAndEnabled()) applyToColliders();
}

Vec3 Rigidbody::velocity() const {
    PhysicsSystem* system = world().system<PhysicsSystem>();
    Collider* c = getComponent<Collider>();
    // Each collider is its own body, so this is one collider's velocity, or zero when it is not in
    // physics.
    return system && c && c->inPhysics() ? system->physics().velocity(c->colliderId()) : Vec3{};
}

void Rigidbody::setVelocity(Vec3 velocity) {
    PhysicsSystem* system = world().system<PhysicsSystem>();
    for (Collider* c : gameObject()->getComponents<Collider>())
        if (system && c->inPhysics()) system->physics().setVelocity(c->colliderId(), velocity);
}

void Rigidbody::onEnable() { applyToColliders(); }
void Rigidbody::onDisable() { applyToColliders(); }
void Rigidbody::onDestroyRequested() { applyToColliders(); }

}  // namespace leaprun
