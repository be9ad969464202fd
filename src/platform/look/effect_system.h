#pragma once
// Advances particle emitters and trails at step 9 of the frame, on scaled time (paused effects
// freeze with the game).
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

private:
    std::vector<Ref<ParticleEmitter>> emitters_;
    std::vector<Ref<TrailRenderer>> trails_;
};

}  // namespace leaprun
