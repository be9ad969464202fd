#include "platform/physics/capsule_mover.h"

#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/mover_hit.h"
#include "platform/physics/physics_system.h"

namespace leaprun {

LEAPRUN_COMPONENT(CapsuleMover);

bool CapsuleMover::join(PhysicsSystem& system) {
    system.enroll(this);
    system_ = &system;
    GameObject* o = gameObject();
    MoverSettings s = settings();
    std::string error;
    if (!CapsuleMotion::validate(s, error)) {
        Log::error(str("CapsuleMover on ", o->path(), " refused: ", error, "; using the defaults"));
        s = MoverSettings{};
    }
    motion_ = std::make_unique<CapsuleMotion>(system.physics(), s, o->position(), static_cast<Collider*>(this),
                                              o->layer());
    id_ = motion_->collider();
    motion_->setCollisionEnabled(detectCollisions_);
    syncedVersion_ = o->transformVersion();
    system.settle(this);
    return id_.valid();
}

void CapsuleMover::leave(PhysicsSystem& system) {
    if (inMove_ && motion_) {
        // A hit handler asked for this in the middle of the move: leave the world now, free afterwards.
        system.physics().remove(motion_->collider());
        retired_ = std::move(motion_);
    }
    motion_.reset();
    id_ = {};
    system.withdraw(this);
    system_ = nullptr;
}

void CapsuleMover::applySettings() {
    if (!motion_) return;
    const MoverSettings& current = motion_->settings();
    if (settings() == current) return;
    std::string error;
    if (!motion_->setSettings(settings(), error)) {
        Log::error(str("CapsuleMover on ", gameObject()->path(), " refused: ", error));
        // Keep the fields truthful: back to what the capsule really is.
        static_cast<MoverSettings&>(*this) = current;
    }
}

// Code that sets the object's position (a teleport, holding z at 0) moves the capsule with it.
void CapsuleMover::followObject() {
    GameObject* o = gameObject();
    uint64_t version = o->transformVersion();
    if (version == syncedVersion_) return;
    syncedVersion_ = version;
    motion_->setPosition(o->position());
    motion_->setLayer(o->layer());
}

void CapsuleMover::sync(PhysicsSystem&) {
    // A query from one of its own hit handlers: the move in progress owns the capsule's place.
    if (!motion_ || inMove_) return;
    applySettings();
    followObject();
}

void CapsuleMover::setDetectCollisions(bool on) {
    detectCollisions_ = on;
    if (motion_) motion_->setCollisionEnabled(on);
}

MoveFlags CapsuleMover::move(Vec3 motion) { return moveBy(motion, true); }

MoveFlags CapsuleMover::carry(Vec3 motion) { return moveBy(motion, false); }

MoveFlags CapsuleMover::moveBy(Vec3 motion, bool ownMotion) {
    GameObject* o = gameObject();
    float dt = time().deltaTime;
    if (!motion_) {
        // Not in physics (switched off or refused): a plain translation.
        if (!motion.isFinite()) {
            Log::error(str("CapsuleMover on ", o->path(), " refused a non-finite move"));
            return {};
        }
        Vec3 before = o->position();
        o->setPosition(before + motion);
        if (ownMotion) velocity_ = dt > 0 ? motion / dt : Vec3{};
        return {};
    }
    system_->catchUp();  // sweeps see what moved earlier in this frame, this capsule included
    applySettings();
    followObject();
    inMove_ = true;
    CapsuleMotion* moving = motion_.get();
    MoveFlags flags = moving->move(motion, dt, [&](const MoverContact& c) {
        auto* other = static_cast<Collider*>(c.owner);
        MoverHit hit;
        hit.mover = this;
        hit.collider = other;
        hit.gameObject = other ? other->gameObject() : nullptr;
        hit.point = c.point;
        hit.normal = c.normal;
        hit.moveDirection = c.moveDirection;
        hit.moveLength = c.moveLength;
        hit.support = c.support;
        const auto& components = o->components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* comp = components[i].get();
            if (comp->isActiveAndEnabled()) comp->onMoverHit(hit);
        }
    });
    inMove_ = false;
    if (ownMotion) velocity_ = moving->velocity();
    grounded_ = moving->isGrounded();
    o->setPosition(moving->position());
    syncedVersion_ = o->transformVersion();
    retired_.reset();
    return flags;
}

}  // namespace leaprun
