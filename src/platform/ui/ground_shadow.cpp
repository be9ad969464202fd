/*
 * Expands LEAPRUN_COMPONENT for GroundShadow in a source file, not its header.
 */
#include "platform/ui/ground_shadow.h"

namespace leaprun {

LEAPRUN_COMPONENT(GroundShadow);

}  // namespace leaprun
