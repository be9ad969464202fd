/*
 * Runs one countdown coroutine per activation.
 */
#include "objects/auto_destroy.h"

#include "platform/core/component_type.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(AutoDestroy);

void AutoDestroy::onEnable() { startRoutine(countdown()); }

Task AutoDestroy::countdown() {
    co_await seconds(destroyAfterTime);
    // Read after the wait, so a change made during the countdown still decides the outcome.
    if (onlyDisactive) gameObject()->setActive(false);
    else world().destroy(gameObject());
}

}  // namespace leaprun
