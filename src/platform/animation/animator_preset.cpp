#include "platform/animation/animator_preset.h"

#include <cmath>

#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(AnimatorPreset);

void AnimatorPreset::onStart() {
    animator_ = getComponent<Animator>();
    if (!animator_.get()) Log::warning("AnimatorPreset on " + gameObject()->path() + ": no Animator on its object");
    if (!std::isfinite(delay) || delay < 0) {
        Log::warning(str("AnimatorPreset on ", gameObject()->path(), ": refused the delay ", delay, "; using 0"));
        delay = 0;
    }
}

void AnimatorPreset::onUpdate() {
    Animator* animator = animator_.get();
    if (!animator) return;
    const bool due = elapsed >= delay;  // a delay of 0 holds from the first frame
    elapsed += world().time().deltaTime;
    if (!due) return;
    // Unknown names and names of another type are refused (and logged once) by the animator itself.
    for (const std::string& name : bools) animator->setBool(name, true);
    for (const PresetFloat& f : floats) animator->setFloat(f.name, f.value);
}

}  // namespace leaprun
