/*
 * Expands LEAPRUN_COMPONENT for SceneLight in a source file, not its header.
 */
#include "platform/ui/scene_light.h"

namespace leaprun {

LEAPRUN_COMPONENT(SceneLight);

}  // namespace leaprun
