/*
 * Enrols the renderer with Drawables while it is enabled and reports object changes through the
 * stored pointer, unless that is null.
 */
#include "platform/look/mesh_renderer.h"

#include "platform/look/drawables.h"

namespace leaprun {

LEAPRUN_COMPONENT(MeshRenderer);

void MeshRenderer::onEnable() { world().systemOf<Drawables>().add(this); }

void MeshRenderer::onDisable() {
    if (Drawables* d = world().system<Drawables>()) d->remove(this);
}

void MeshRenderer::onObjectChanged() {
    if (drawables_) drawables_->moved(this);
}

}  // namespace leaprun
