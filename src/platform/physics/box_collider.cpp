/*
 * Expands the component macro for the box collider in a single translation unit.
 */
#include "platform/physics/box_collider.h"

#include "platform/core/component_type.h"

namespace leaprun {
LEAPRUN_COMPONENT(BoxCollider);
}  // namespace leaprun
