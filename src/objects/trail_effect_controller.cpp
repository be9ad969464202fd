#include "objects/trail_effect_controller.h"

#include "platform/core/component_type.h"
#include "platform/core/services.h"

namespace leaprun {

LEAPRUN_COMPONENT(TrailEffectController);

void TrailEffectController::onStart() { startRoutine(FlickerCo()); }

Task TrailEffectController::FlickerCo() {
    trailRenderer = getComponent<TrailRenderer>();
    for (;;) {
        const float wait = Random::range(min, max);
        // Bounds of 0 would flip the trail without end inside one frame.
        if (wait > 0) co_await seconds(wait);
        else co_await nextFrame();
        if (TrailRenderer* trail = trailRenderer.get()) trail->setEmitting(!trail->emitting);
    }
}

}  // namespace leaprun
