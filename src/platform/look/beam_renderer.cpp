/*
 * Lists each beam with the world's Drawables while it is enabled, and edits its points.
 */
#include "platform/look/beam_renderer.h"

#include "platform/look/drawables.h"

namespace leaprun {

LEAPRUN_COMPONENT(BeamRenderer);

void BeamRenderer::onEnable() { world().systemOf<Drawables>().add(this); }

void BeamRenderer::onDisable() {
    // With no Drawables there is no list to leave.
    if (Drawables* d = world().system<Drawables>()) d->remove(this);
}

void BeamRenderer::setPoint(size_t index, Vec3 position) {
    if (index < points.size()) points[index] = position;
    else if (index == points.size()) points.push_back(position);
}

}  // namespace leaprun
