#pragma once
// A physical contact as delivered to each of the two objects: `collider` and `gameObject` are the other
// side; the normal points from the other side towards the receiving object.
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace leaprun {

class Collider;

struct ContactInfo {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;
    Vec3 point{};
    Vec3 normal{};
};

}  // namespace leaprun
