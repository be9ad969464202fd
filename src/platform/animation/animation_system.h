#pragma once
// Advances every live animator once a frame (step 9 of the frame loop), in the order they were
// enabled, by the change of its clock: game time (time scale 0 freezes it) or, for `realTime` ones,
// real time.
#include <vector>

#include "platform/core/world.h"

namespace leaprun {

class Animator;

class AnimationSystem final : public EngineSystem {
public:
    void add(Animator* animator);
    void remove(Animator* animator);
    size_t count() const { return animators_.size(); }

    void onAnimate(World& world, float deltaTime) override;

private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace leaprun
