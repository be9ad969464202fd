#pragma once
// Makes its object's trail flicker: the trail switches on and off after random waits, from the first
// frame for as long as the object stays active (a deactivation ends it for good).
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/look/trail_renderer.h"

namespace leaprun {

class TrailEffectController final : public Behaviour {
public:
    Ref<TrailRenderer> trailRenderer;  ///< runtime: the trail of this object
    float min = 0.05f;                 ///< s, shortest wait
    float max = 0.3f;                  ///< s, longest wait

    template <class V>
    void visit(V& v) {
        v.runtime("trailRenderer", trailRenderer);
        v("min", min);
        v("max", max);
    }

    void onStart() override;

private:
    Task FlickerCo();
};

}  // namespace leaprun
