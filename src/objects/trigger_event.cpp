/*
 * Holds only the component macro for TriggerEvent, whose methods sit inline in the header.
 */
#include "objects/trigger_event.h"

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(TriggerEvent);

}  // namespace leaprun
