#pragma once
// A collider component: a shape on its scene object, with a trigger flag and the object's layer. It
// joins the physics world when enabled and leaves it, silently, when disabled or when its destruction
// is requested. Shape fields changed by code take effect at the next physics step (or call refresh()).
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

protected:
    friend class PhysicsSystem;
    friend class Rigidbody;
    virtual bool join(PhysicsSystem& system);
    virtual void leave(PhysicsSystem& system);
    // Brings the physics world up to date with the object; run at every physics step.
    virtual void sync(PhysicsSystem& system);
    virtual MotionKind motionFromBody() const;
    virtual bool detectsTriggers() const;

    ColliderId id_;
    Ref<Rigidbody> body_;  // the object's body, kept up to date by the body itself
    uint64_t syncedVersion_ = 0;
    ShapeDesc syncedShape_;
    bool syncedTrigger_ = false;
    int syncedLayer_ = 0;
    MotionKind syncedMotion_ = MotionKind::Static;
    bool refused_ = false;  // the last shape was degenerate; already logged
    size_t registryIndex_ = size_t(-1);
};

}  // namespace leaprun
