#pragma once
// A surface a capsule mover touched while moving, delivered to the mover's own object during the move.
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace leaprun {

class Collider;
class CapsuleMover;

struct MoverHit {
    Ref<CapsuleMover> mover;
    Ref<Collider> collider;     // what was hit
    Ref<GameObject> gameObject; // its object
    Vec3 point{};
    Vec3 normal{};
    Vec3 moveDirection{};  // the move that touched it, normalised
    float moveLength = 0;
};

}  // namespace leaprun
