#pragma once
// Queries for game code, on the running world's physics. Every cast returns the closest hit; layer
// masks pick what it sees and trigger volumes are skipped unless asked for.
#include <limits>

#include "platform/physics/physics_system.h"

namespace leaprun {

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::everything(), QueryTriggers triggers = QueryTriggers::UseDefault);
    static bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = LayerMask::everything(),
                         QueryTriggers triggers = QueryTriggers::UseDefault);
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                           LayerMask mask = LayerMask::everything(), QueryTriggers triggers = QueryTriggers::UseDefault);
    // point1 and point2 are the centres of the capsule's caps.
    static bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                            float maxDistance = kInfinity, LayerMask mask = LayerMask::everything(),
                            QueryTriggers triggers = QueryTriggers::UseDefault);

private:
    static PhysicsSystem* system();
};

}  // namespace leaprun
