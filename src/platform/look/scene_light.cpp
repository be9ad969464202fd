/*
 * Enrols the light with Drawables on enable and withdraws it on disable if that system exists.
 */
#include "platform/look/scene_light.h"

#include "platform/look/drawables.h"

namespace leaprun {

LEAPRUN_COMPONENT(SceneLight);

void SceneLight::onEnable() { world().systemOf<Drawables>().add(this); }

void SceneLight::onDisable() {
    if (Drawables* d = world().system<Drawables>()) d->remove(this);
}

}  // namespace leaprun
