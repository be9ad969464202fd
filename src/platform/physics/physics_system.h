#pragma once
// The physics world in the frame loop. Each physics step, after the physics-step hooks: colliders
// follow their objects' transforms, bodies are simulated and written back, then trigger enter/exit and
// contact hooks go to the behaviours of both objects.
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

    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                 QueryTriggers triggers = QueryTriggers::UseDefault) const;
    bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask,
                  QueryTriggers triggers = QueryTriggers::UseDefault) const;
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                    QueryTriggers triggers = QueryTriggers::UseDefault) const;
    bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                     LayerMask mask, QueryTriggers triggers = QueryTriggers::UseDefault) const;

    Collider* colliderOf(ColliderId id) const;
    RaycastHit toHit(const PhysicsHit& hit) const;

    // Collider bookkeeping (used by Collider).
    void enroll(Collider* collider);
    void withdraw(Collider* collider);

private:
    static QueryFilter filter(LayerMask mask, QueryTriggers triggers);
    void deliverTriggers();
    void deliverContacts();

    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    size_t addedSinceOptimize_ = 0;
};

}  // namespace leaprun
