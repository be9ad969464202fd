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
    // The surface below the capsule, found after a move that ran along it (or rose off it) without
    // running into it: what the capsule still stands on, not what the move struck.
    bool support = false;
};

}  // namespace leaprun
