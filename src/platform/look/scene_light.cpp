#include "platform/look/scene_light.h"

namespace leaprun {

LEAPRUN_COMPONENT(SceneLight);

}  // namespace leaprun
