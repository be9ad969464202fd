#include "platform/look/mesh_renderer.h"

namespace leaprun {

LEAPRUN_COMPONENT(MeshRenderer);

}  // namespace leaprun
