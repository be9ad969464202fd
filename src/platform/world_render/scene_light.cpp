/*
 * Applies the LEAPRUN_COMPONENT macro to SceneLight and holds no other code.
 */
#include "platform/world_render/scene_light.h"

namespace leaprun {

LEAPRUN_COMPONENT(SceneLight);

}  // namespace leaprun
