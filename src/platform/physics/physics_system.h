#pragma once
// The physics world in the frame loop. A collider whose object moved (or changed layer) is brought up
// to date before the next thing that looks at physics: a query, a capsule mover's move or a step. So a
// platform moved in an update is where its rider's casts and moves find it in the same frame. Each
// physics step, after the physics-step hooks, also syncs the colliders followed in every step (bodies,
// movers, refused shapes, whose fields code may set directly); bodies are simulated and written back,
// then trigger enter/exit and contact hooks go to the behaviours of both objects. Catching up costs
// what moved, not what the level holds.
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"

namespace leaprun {

class Collider;

// Whether a query sees trigger volumes.
enum class QueryTriggers { UseDefault, Ignore, Collide };

class PhysicsSystem final : public EngineSystem {
public:
    // The project default: queries do not see trigger volumes.
    static constexpr bool kQueriesHitTriggers = false;

    PhysicsWorld& physics() { return physics_; }
    const PhysicsWorld& physics() const { return physics_; }

    void onPhysicsStep(World& world, float step) override;
    // Brings the physics world up to date with every collider whose object changed since it was last
    // synced. Queries and mover moves start with it; it costs nothing when nothing moved.
    void catchUp();
    // catchUp, and every collider followed in every step. Each physics step starts with it.
    void syncChanged();

    // Queries see every collider where its object is now (they catch up first).
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                 QueryTriggers triggers = QueryTriggers::UseDefault);
    bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask,
                  QueryTriggers triggers = QueryTriggers::UseDefault);
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                    QueryTriggers triggers = QueryTriggers::UseDefault);
    bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                     LayerMask mask, QueryTriggers triggers = QueryTriggers::UseDefault);

    Collider* colliderOf(ColliderId id) const;
    RaycastHit toHit(const PhysicsHit& hit) const;

    // Collider bookkeeping (used by Collider).
    void enroll(Collider* collider);
    void withdraw(Collider* collider);
    // Its object changed: synced before the next query, move or step.
    void changed(Collider* collider);
    // Into or out of the list synced every step, as the collider now asks.
    void settle(Collider* collider);

private:
    static QueryFilter filter(LayerMask mask, QueryTriggers triggers);
    void deliverTriggers();
    void deliverContacts();

    void follow(Collider* collider);
    void unfollow(Collider* collider);

    PhysicsWorld physics_;
    std::vector<Collider*> followed_;  // synced in every step
    std::vector<Collider*> changed_;   // objects changed since the collider was last synced
};

}  // namespace leaprun
