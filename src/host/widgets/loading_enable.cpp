/*
 * Waits in a routine, so the game runs on behind the panel, then deactivates the object.
 */
#include "host/widgets/loading_enable.h"

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(loadingEnable);

void loadingEnable::onStart() { startRoutine(hideLater()); }

Task loadingEnable::hideLater() {
    co_await seconds(2);
    gameObject()->setActive(false);
}

}  // namespace leaprun
