/*
 * Applies the component macro to MeshCollider, whose methods are all inline in the header.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/core/component_type.h"

namespace leaprun {
LEAPRUN_COMPONENT(MeshCollider);
}  // namespace leaprun
