#include "platform/look/sky_backdrop.h"

namespace leaprun {

LEAPRUN_COMPONENT(SkyBackdrop);

}  // namespace leaprun
