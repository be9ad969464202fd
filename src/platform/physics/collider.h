#pragma once
// A collider component: a shape on its scene object, with a trigger flag and the object's layer. It
// joins the physics world when enabled and leaves it, silently, when disabled or when its destruction
// is requested.
// When physics sees a change: a move, turn or scale of the object (or an ancestor) and a change of its
// layer reach the physics world before the next query, capsule mover move or physics step, whichever
// comes first. A collider on a body, a mover and a collider whose shape was refused are also looked at
// in every step, so code may set their fields directly. On any other (static) collider, shape and
// trigger fields set by code are read with the first of those after it joined and after each change of
// its object; call refresh() for them to count at once.
#include "platform/core/component.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/physics/physics_types.h"

namespace leaprun {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};  ///< shape offset in the object's local space (scaled with it)

    template <class V>
    void visitCollider(V& v) {
        v("isTrigger", isTrigger);
        v("center", center);
    }

    // The shape in the object's local space, before the object's scale.
    virtual ShapeDesc shapeDesc() const = 0;

    ColliderId colliderId() const { return id_; }
    // In the physics world right now (enabled on an active object, joined without error).
    bool inPhysics() const { return id_.valid(); }
    Rigidbody* attachedRigidbody() const;
    // Pushes changed shape fields and the trigger flag to the physics world; a degenerate shape is
    // refused with a log line and the collider leaves physics until it is fixed.
    void refresh();

    void onEnable() override;
    void onDisable() override;
    void onDestroyRequested() override;
    void onObjectChanged() override;
    void onFieldsChanged() override;

protected:
    friend class PhysicsSystem;
    friend class Rigidbody;
    virtual bool join(PhysicsSystem& system);
    virtual void leave(PhysicsSystem& system);
    // Brings the physics world up to date with the object: at catch-ups after it changed, and at every
    // physics step while it is followed in every step.
    virtual void sync(PhysicsSystem& system);
    virtual MotionKind motionFromBody() const;
    virtual bool detectsTriggers() const;
    // Synced at every physics step, not only after its object changes.
    virtual bool followedEveryStep() const;

    ColliderId id_;
    Ref<Rigidbody> body_;  // the object's body, kept up to date by the body itself
    uint64_t syncedVersion_ = 0;
    ShapeDesc syncedShape_;
    bool syncedTrigger_ = false;
    int syncedLayer_ = 0;
    MotionKind syncedMotion_ = MotionKind::Static;
    bool refused_ = false;  // the last shape was degenerate; already logged
    PhysicsSystem* enrolledWith_ = nullptr;  // a change of the object is told without a look-up
    size_t followIndex_ = size_t(-1);   // in the system's list synced every step
    size_t changedIndex_ = size_t(-1);  // in the system's list of colliders whose object changed
};

}  // namespace leaprun
