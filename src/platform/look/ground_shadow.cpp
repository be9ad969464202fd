#include "platform/look/ground_shadow.h"

namespace leaprun {

LEAPRUN_COMPONENT(GroundShadow);

}  // namespace leaprun
