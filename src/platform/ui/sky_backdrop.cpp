/*
 * Expands LEAPRUN_COMPONENT for SkyBackdrop in a source file, not its header.
 */
#include "platform/ui/sky_backdrop.h"

namespace leaprun {

LEAPRUN_COMPONENT(SkyBackdrop);

}  // namespace leaprun
