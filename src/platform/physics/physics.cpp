/*
 * Forwards each static cast to the PhysicsSystem of the current world. The system is looked up
 * afresh on each call, so nothing is cached when the current world changes. The system brings
 * moved colliders up to date before it casts. Without a current world a cast returns false and
 * leaves the caller's hit as it was, so game code must test the result before reading it.
 */
#include "platform/physics/physics.h"

namespace leaprun {

PhysicsSystem* Physics::system() {
    World* world = World::current();
    return world ? &world->systemOf<PhysicsSystem>() : nullptr;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    PhysicsSystem* s = system();
    return s && s->raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, QueryTriggers triggers) {
    PhysicsSystem* s = system();
    return s && s->linecast(start, end, hit, mask, triggers);
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggers triggers) {
    PhysicsSystem* s = system();
    return s && s->sphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

bool Physics::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                          LayerMask mask, QueryTriggers triggers) {
    PhysicsSystem* s = system();
    return s && s->capsuleCast(point1, point2, radius, direction, hit, maxDistance, mask, triggers);
}

}  // namespace leaprun
