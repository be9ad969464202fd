/*
 * Holds SphereCollider's component macro; its own members are inline in the header.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/core/component_type.h"

namespace leaprun {
LEAPRUN_COMPONENT(SphereCollider);
}  // namespace leaprun
