#pragma once
// A cast hit record as game code sees it: where the ray or shape touched, the surface normal there, how
// far it travelled, and the collider with its scene object. The references read as empty once the
// collider or object is gone, so a hit may be kept across frames.
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace leaprun {

class Collider;

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Ref<Collider> collider;
    Ref<GameObject> gameObject;
};

}  // namespace leaprun
