/*
 * Expands the component macro for the capsule collider in a single translation unit.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/core/component_type.h"

namespace leaprun {
LEAPRUN_COMPONENT(CapsuleCollider);
}  // namespace leaprun
