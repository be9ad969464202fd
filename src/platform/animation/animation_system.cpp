/*
 * Keeps a list of enabled animators without duplicates and, each frame, advances the ones still
 * active by the time step of the clock they follow. One disabled earlier in the walk is skipped;
 * one newly added during it waits for the next frame.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>
#include <cassert>

#include "platform/animation/animator.h"

namespace leaprun {

LEAPRUN_SYSTEM(AnimationSystem);

void AnimationSystem::add(Animator* animator) {
    assert(animator && "no animator to add");
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationSystem::remove(Animator* animator) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), animator), animators_.end());
}

void AnimationSystem::onAnimate(World& world, float) {
    // A copy: animation events may enable or disable animators while the list is walked.
    const std::vector<Ref<Animator>> list = animators_;
    for (const Ref<Animator>& ref : list) {
        Animator* a = ref.get();
        if (a && a->isActiveAndEnabled()) a->advance(float(world.time().delta(timeModeFor(a->realTime))));
    }
    // Entries that no longer refer to an animator are dropped here.
    std::erase_if(animators_, [](const Ref<Animator>& r) { return r.empty(); });
}

}  // namespace leaprun
