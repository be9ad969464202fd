#pragma once
// The character's capsule mover as a component: an upright capsule moved by move() with collision and
// sliding (see CapsuleMotion). Its position is the object's; `center` places the capsule relative to it
// (unrotated: the capsule stays upright whatever the object's facing). Changed fields take effect at the
// next move or physics step; degenerate values are refused with a log line and the last good ones kept.
#include <memory>

#include "platform/physics/capsule_motion.h"
#include "platform/physics/collider.h"

namespace leaprun {

class CapsuleMover final : public Collider, public MoverSettings {
public:
    // The capsule's offset is the mover's own `center`; the collider's is not used.
    using MoverSettings::center;

    template <class V>
    void visit(V& v) {
        v("height", height);
        v("center", center);
        v("radius", radius);
        v("skinWidth", skinWidth);
        v("stepOffset", stepOffset);
        v("slopeLimit", slopeLimit);
        v("minMoveDistance", minMoveDistance);
        v.runtime("detectCollisions", detectCollisions_);
    }

    // Moves by `motion` this frame; every surface touched goes to the object's onMoverHit hooks during
    // the call. The velocity is the displacement over the frame time (zero when it is 0).
    MoveFlags move(Vec3 motion);
    // A move that carries the capsule along with what it stands on: it collides and reports hits like
    // any move, but velocity() stays that of the capsule's own last move.
    MoveFlags carry(Vec3 motion);
    Vec3 velocity() const { return velocity_; }
    bool isGrounded() const { return grounded_; }
    // Off: moves pass through everything and nothing (queries, movers, trigger volumes) sees the capsule.
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool on);

    const MoverSettings& settings() const { return *this; }
    ShapeDesc shapeDesc() const override { return ShapeDesc::capsule(radius, height, center); }

protected:
    bool join(PhysicsSystem& system) override;
    void leave(PhysicsSystem& system) override;
    void sync(PhysicsSystem& system) override;
    MotionKind motionFromBody() const override { return MotionKind::Mover; }
    bool detectsTriggers() const override { return true; }
    bool followedEveryStep() const override { return true; }  // its settings may be set by code any time

private:
    MoveFlags moveBy(Vec3 motion, bool ownMotion);
    void applySettings();
    void followObject();

    std::unique_ptr<CapsuleMotion> motion_;
    std::unique_ptr<CapsuleMotion> retired_;  // left physics during its own move
    bool inMove_ = false;
    PhysicsSystem* system_ = nullptr;
    bool detectCollisions_ = true;
    Vec3 velocity_{};
    bool grounded_ = false;
};

}  // namespace leaprun
