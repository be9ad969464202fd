/*
 * Keeps a collider's entry in the physics world in step with its object and body. Enabling joins,
 * which describes the collider and adds it; sync then compares live values with the synced copies
 * and passes on what differs; disabling or a destroy request leaves. When the world refuses a
 * shape or scale, the id becomes invalid and refused_ is set, but the collider stays enrolled so
 * that a later sync can join again.
 */
#include "platform/physics/collider.h"

#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace leaprun {

namespace {
// Floats are compared exactly, so even a tiny edit counts as a new shape.
bool sameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.axis == b.axis && a.mesh == b.mesh;
}
}  // namespace

// A disabled body counts as none, which turns its collider static.
Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* body = body_.get();
    return body && body->isActiveAndEnabled() ? body : nullptr;
}

MotionKind Collider::motionFromBody() const {
    Rigidbody* body = attachedRigidbody();
    if (!body) return MotionKind::Static;
    return body->isKinematic ? MotionKind::Kinematic : MotionKind::Dynamic;
}

bool Collider::detectsTriggers() const { return attachedRigidbody() != nullptr; }

// A refused collider is followed even without a body, since only sync can notice its corrected
// fields.
bool Collider::followedEveryStep() const { return refused_ || attachedRigidbody() != nullptr; }

bool Collider::join(PhysicsSystem& system) {
    GameObject* o = gameObject();
    body_ = getComponent<Rigidbody>();
    system.enroll(this);
    ColliderDesc d;
    d.shape = shapeDesc();
    d.position = o->position();
    d.rotation = o->rotation();
    d.scale = o->lossyScale();
    d.layer = o->layer();
    d.trigger = isTrigger;
    d.motion = motionFromBody();
    Rigidbody* body = attachedRigidbody();
    d.mass = body ? body->mass : 1.0f;
    d.detectsTriggers = detectsTriggers();
    d.owner = this;
    // Recorded before the add, so after a refusal sync compares against the refused values and
    // does not retry them unchanged.
    syncedShape_ = d.shape;
    syncedTrigger_ = isTrigger;
    syncedLayer_ = d.layer;
    syncedMotion_ = d.motion;
    syncedVersion_ = o->transformVersion();
    std::string error;
    id_ = system.physics().add(d, error);
    if (!id_.valid()) {
        // Repeated refusals are logged once; a successful add clears the flag.
        if (!refused_) Log::error(str(type().name, " on ", o->path(), " refused: ", error));
        refused_ = true;
        system.settle(this);
        return false;
    }
    refused_ = false;
    system.settle(this);
    system.changed(this);  // fields set right after it was added are read when physics is next used
    return true;
}

// Clearing the id means a second leave, say a destroy request after a disable, does not remove the
// collider again.
void Collider::leave(PhysicsSystem& system) {
    if (id_.valid()) system.physics().remove(id_);
    id_ = {};
    system.withdraw(this);
}

void Collider::sync(PhysicsSystem& system) {
    GameObject* o = gameObject();
    ShapeDesc shape = shapeDesc();
    PhysicsWorld& physics = system.physics();
    if (!id_.valid()) {
        // Refused before: try again once code has changed the shape.
        if (!sameShape(shape, syncedShape_) || isTrigger != syncedTrigger_) join(system);
        return;
    }
    std::string error;
    if (!sameShape(shape, syncedShape_)) {
        syncedShape_ = shape;
        if (!physics.setShape(id_, shape, error)) {
            Log::error(str(type().name, " on ", o->path(), " refused: ", error));
            refused_ = true;
            // A collider with a refused shape leaves the world instead of colliding with its old
            // one.
            physics.remove(id_);
            id_ = {};
            return;
        }
    }
    if (isTrigger != syncedTrigger_) {
        syncedTrigger_ = isTrigger;
        physics.setTrigger(id_, isTrigger);
    }
    uint64_t version = o->transformVersion();
    // One counter stands for position, rotation and scale, so an unmoved object costs a single
    // comparison.
    if (version != syncedVersion_) {
        syncedVersion_ = version;
        physics.setTransform(id_, o->position(), o->rotation());
        if (!physics.setScale(id_, o->lossyScale(), error)) {
            Log::error(str(type().name, " on ", o->path(), " refused its scale: ", error));
            refused_ = true;
            physics.remove(id_);
            id_ = {};
            return;
        }
    }
    if (o->layer() != syncedLayer_) {
        syncedLayer_ = o->layer();
        physics.setLayer(id_, syncedLayer_);
    }
    // Code may flip a body's kinematic flag directly.
    if (MotionKind m = motionFromBody(); m != syncedMotion_) {
        syncedMotion_ = m;
        Rigidbody* body = attachedRigidbody();
        // Mass is passed only when the kind changes: disabling a dynamic body of mass 5 sends
        // Static with 1.
        physics.setMotion(id_, m, body ? body->mass : 1.0f);
    }
}

// Applies changes at once, where onObjectChanged only reports them to the system.
void Collider::refresh() {
    if (!gameObject() || !isActiveAndEnabled()) return;
    if (PhysicsSystem* system = world().system<PhysicsSystem>()) {
        sync(*system);
        system->settle(this);
    }
}

void Collider::onObjectChanged() {
    if (enrolledWith_) enrolledWith_->changed(this);
}

void Collider::onFieldsChanged() { onObjectChanged(); }

void Collider::onEnable() { join(world().systemOf<PhysicsSystem>()); }

void Collider::onDisable() {
    // This lookup may give null, and then there is nothing to leave.
    if (PhysicsSystem* system = world().system<PhysicsSystem>()) leave(*system);
}

void Collider::onDestroyRequested() {
    if (PhysicsSystem* system = world().system<PhysicsSystem>()) leave(*system);
}

}  // namespace leaprun
