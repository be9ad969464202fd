/*
 * Applies the LEAPRUN_COMPONENT macro to SkyBackdrop and holds no other code.
 */
#include "platform/world_render/sky_backdrop.h"

namespace leaprun {

LEAPRUN_COMPONENT(SkyBackdrop);

}  // namespace leaprun
