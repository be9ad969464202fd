#pragma once
// Advances particle emitters and trails at step 9 of the frame on game time, so they freeze with the
// world at time scale 0, or on real time for those with `realTime` set (a pause panel's sparkle);
// whoever draws the world finds them here.
#include <vector>

#include "platform/core/world.h"

namespace leaprun {

class ParticleEmitter;
class TrailRenderer;

class EffectSystem final : public EngineSystem {
public:
    void add(ParticleEmitter* e);
    void remove(ParticleEmitter* e);
    void add(TrailRenderer* t);
    void remove(TrailRenderer* t);

    void onAnimate(World& world, float deltaTime) override;

    // Those enabled, in the order they were; a destroyed one reads empty until the next step.
    const std::vector<Ref<ParticleEmitter>>& emitters() const { return emitters_; }
    const std::vector<Ref<TrailRenderer>>& trails() const { return trails_; }

private:
    std::vector<Ref<ParticleEmitter>> emitters_;
    std::vector<Ref<TrailRenderer>> trails_;
};

}  // namespace leaprun
