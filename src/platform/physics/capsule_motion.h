#pragma once
// Collide-and-slide for an upright capsule over the world's sweeps: depenetrate, sweep, stop short by
// the skin width, slide along what was hit, a bounded number of times. The capsule is a collider of the
// world, so other movers and queries see it.
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"

namespace leaprun {

struct MoverSettings {
    float height = 2.0f;         ///< total, caps included; below 2 * radius the capsule is a sphere
    float radius = 0.5f;
    Vec3 center{0, 1, 0};        ///< capsule centre relative to the mover's position
    float skinWidth = 0.08f;     ///< gap kept to surfaces; 0 lets the capsule rest in contact and snag
    float stepOffset = 0.3f;     ///< highest ledge climbed by walking into it
    float slopeLimit = 45.0f;    ///< degrees; steeper surfaces are slid along, never stood on
    float minMoveDistance = 0.001f;  ///< shorter moves do not displace the capsule

    bool operator==(const MoverSettings&) const = default;
};

// A surface touched during a move.
struct MoverContact {
    Vec3 moveDirection{};  // the whole move, normalised
    float moveLength = 0;
    Vec3 normal{};
    Vec3 point{};
    ColliderId collider;
    void* owner = nullptr;
    bool support = false;  // found by the look below the capsule after the move, not by the move itself
};

struct MoveFlags {
    bool below = false;
    bool sides = false;
    bool above = false;
};

class CapsuleMotion {
public:
    using HitSink = std::function<void(const MoverContact&)>;

    // Adds the capsule to the world at `position`; a settings error leaves it without a collider.
    CapsuleMotion(PhysicsWorld& world, const MoverSettings& settings, Vec3 position, void* owner, int layer = 0);
    ~CapsuleMotion();
    CapsuleMotion(const CapsuleMotion&) = delete;
    CapsuleMotion& operator=(const CapsuleMotion&) = delete;

    static bool validate(const MoverSettings& settings, std::string& error);
    // Refused (false, error set) for degenerate values; the old settings stay.
    bool setSettings(const MoverSettings& settings, std::string& error);
    const MoverSettings& settings() const { return settings_; }

    // Moves by `motion`; `deltaTime` is the frame time the velocity is measured over. Non-finite input is
    // refused with a log line and changes nothing.
    MoveFlags move(Vec3 motion, float deltaTime, const HitSink& onHit = {});

    Vec3 position() const { return position_; }
    // Places the capsule without collision (a teleport); refused when not finite.
    void setPosition(Vec3 position);
    Vec3 velocity() const { return velocity_; }
    bool isGrounded() const { return grounded_; }

    // Off: moves pass through everything and the capsule leaves the world's view.
    void setCollisionEnabled(bool enabled);
    bool collisionEnabled() const { return collisionEnabled_; }

    ColliderId collider() const { return collider_; }
    void setLayer(int layer);
    void setDetectsTriggers(bool detects);

private:
    struct Sweep {
        bool hit = false;
        PhysicsHit h;
    };
    Vec3 capsuleCenter() const { return position_ + settings_.center; }
    float halfSegment() const;
    Sweep sweep(Vec3 from, Vec3 dir, float distance) const;
    void depenetrate();
    bool walkable(Vec3 normal) const;
    bool tryStep(Vec3 horizontal, Vec3& travelled);
    void slide(Vec3 motion);
    void touch(const PhysicsHit& hit, bool support = false);
    bool wasTouched(ColliderId id) const;
    void queueFirstTouches();
    void syncCollider();

    PhysicsWorld& world_;
    MoverSettings settings_;
    Vec3 position_;
    Vec3 velocity_{};
    ColliderId collider_;
    void* owner_;
    bool collisionEnabled_ = true;
    bool grounded_ = false;
    bool moving_ = false;
    float groundGap_ = 0;  // gap to the floor found by the last move
    MoveFlags flags_;
    Vec3 moveDirection_{};
    float moveLength_ = 0;
    const HitSink* sink_ = nullptr;
    std::vector<PhysicsHit> touched_;  // first hit of each collider this move
    std::vector<ColliderId> touchedBefore_;
};

}  // namespace leaprun
