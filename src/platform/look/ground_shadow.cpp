/*
 * Enrols the shadow with Drawables while it is enabled and passes on changes, so that its filed
 * bounds stay current.
 */
#include "platform/look/ground_shadow.h"

#include "platform/look/drawables.h"

namespace leaprun {

LEAPRUN_COMPONENT(GroundShadow);

void GroundShadow::onEnable() { world().systemOf<Drawables>().add(this); }

void GroundShadow::onDisable() {
    if (Drawables* d = world().system<Drawables>()) d->remove(this);
}

void GroundShadow::onObjectChanged() {
    if (drawables_) drawables_->moved(this);
}

}  // namespace leaprun
