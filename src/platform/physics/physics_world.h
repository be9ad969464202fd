#pragma once
// The collision world: colliders by handle, bodies under gravity, trigger pairs and queries. The
// library that does the work stays inside the .cpp; callers see only our math types and handles.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics_types.h"

namespace leaprun {

class PhysicsWorld {
public:
    static constexpr float kGravity = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- colliders
    // An empty handle, with the reason in `error`, for a degenerate or non-finite shape or transform.
    ColliderId add(const ColliderDesc& desc, std::string& error);
    void remove(ColliderId id);
    bool contains(ColliderId id) const;
    size_t colliderCount() const;

    // A disabled collider is invisible to queries, movers, bodies and trigger volumes.
    void setEnabled(ColliderId id, bool enabled);
    bool enabled(ColliderId id) const;
    // Refused (false, logged) for non-finite values.
    bool setTransform(ColliderId id, Vec3 position, Quat rotation);
    bool setScale(ColliderId id, Vec3 scale, std::string& error);
    bool setShape(ColliderId id, const ShapeDesc& shape, std::string& error);
    void setLayer(ColliderId id, int layer);
    void setTrigger(ColliderId id, bool trigger);
    void setMotion(ColliderId id, MotionKind motion, float mass = 1.0f);
    void setDetectsTriggers(ColliderId id, bool detects);

    Vec3 position(ColliderId id) const;
    Quat rotation(ColliderId id) const;
    int layer(ColliderId id) const;
    bool isTrigger(ColliderId id) const;
    MotionKind motion(ColliderId id) const;
    void* owner(ColliderId id) const;
    const ShapeDesc* shape(ColliderId id) const;

    // Dynamic bodies.
    Vec3 velocity(ColliderId id) const;
    void setVelocity(ColliderId id, Vec3 velocity);

    // --- simulation
    // Advances dynamic bodies by dt, then works out which trigger pairs began or ended. Pairs whose
    // collider was removed or disabled are dropped without an exit.
    void step(float dt);
    std::vector<TriggerPairEvent> takeTriggerEvents();
    void queueContact(const ContactEvent& event);
    std::vector<ContactEvent> takeContactEvents();

    // --- queries: closest hit only. A collider that the ray origin or the cast shape starts inside is
    // never reported. Directions need not be unit length; a zero direction finds nothing.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, PhysicsHit& hit, const QueryFilter& filter = {}) const;
    bool linecast(Vec3 from, Vec3 to, PhysicsHit& hit, const QueryFilter& filter = {}) const;
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, PhysicsHit& hit,
                    const QueryFilter& filter = {}) const;
    // point1 and point2 are the centres of the capsule's two caps.
    bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance, PhysicsHit& hit,
                     const QueryFilter& filter = {}) const;
    // Solid colliders a capsule overlaps, deepest first.
    std::vector<Penetration> capsulePenetrations(Vec3 point1, Vec3 point2, float radius,
                                                 const QueryFilter& filter = {}) const;

    // Rebuilds the broadphase trees from scratch. Not needed after a load: static colliders added
    // together enter the tree in an order that keeps it balanced.
    void optimize();

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace leaprun
