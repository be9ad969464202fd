/*
 * Lists the backdrop with Drawables while it is enabled; onDisable tolerates that system being
 * absent.
 */
#include "platform/look/sky_backdrop.h"

#include "platform/look/drawables.h"

namespace leaprun {

LEAPRUN_COMPONENT(SkyBackdrop);

void SkyBackdrop::onEnable() { world().systemOf<Drawables>().add(this); }

void SkyBackdrop::onDisable() {
    if (Drawables* d = world().system<Drawables>()) d->remove(this);
}

}  // namespace leaprun
