/*
 * Moves, expires and spawns the particles of one emitter. Each simulate step ages and moves the
 * living ones, drops those past their lifetime, then turns the rate into a whole number of births
 * for emit, which also works alone for a burst. New particles are thus first moved in the
 * following step.
 */
#include "platform/look/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/look/effect_system.h"

namespace leaprun {

LEAPRUN_COMPONENT(ParticleEmitter);

namespace {

float sane(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

// Spawning this many in one step at most: a long hitch does not flood the effect.
constexpr float kMaxSpawnPerStep = 1000;

}  // namespace

void ParticleEmitter::onEnable() { world().systemOf<EffectSystem>().add(this); }

void ParticleEmitter::onDisable() {
    if (auto* s = world().system<EffectSystem>()) s->remove(this);
}

float ParticleEmitter::random01() {
    // Own generator, so effects never shift the game's random sequence.
    if (seed_ == 0) seed_ = 0x9e3779b9u ^ (slot() * 2654435761u);
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Only 24 bits are kept, as many as a float holds exactly, so the result never rounds up to 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::emit(int count) {
    const int cap = static_cast<int>(sane(static_cast<float>(maxParticles), 0, 100000));
    const Vec3 origin = gameObject()->position();
    const Quat rotation = gameObject()->rotation();
    const float cone = sane(spread, 0, 180);
    if (cap == 0) return;
    count = std::min(count, cap);  // older ones would give way to the rest at once
    for (int i = 0; i < count; ++i) {
        // The oldest sit at the front. With a cap of 3 and 5 held, 3 go and 2 stay, so the push
        // lands exactly on the cap even after maxParticles was lowered.
        if (particles_.size() >= static_cast<size_t>(cap))
            particles_.erase(particles_.begin(), particles_.end() - (cap - 1));
        const float tilt = cone * random01(), turn = 360.0f * random01();
        const Vec3 dir = rotation * (Quat::euler(0, turn, 0) * (Quat::euler(0, 0, tilt) * Vec3::up()));
        particles_.push_back({origin, dir * sane(speed, -1e4f, 1e4f), 0, sane(lifetime, 0.001f, 1e4f)});
    }
}

Color ParticleEmitter::colorOf(const EffectParticle& p) const {
    return lerp(startColor, endColor, clamp01(p.age / p.lifetime));
}

void ParticleEmitter::simulate(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const Vec3 fall{0, -sane(gravity, -1e4f, 1e4f), 0};
    for (EffectParticle& p : particles_) {
        p.age += dt;
        p.velocity += fall * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const EffectParticle& p) { return p.age >= p.lifetime; });
    if (!emitting) {
        owed_ = 0;
        return;
    }
    // At rate 20 and a step of 0.08 s, 1.6 are owed: one is born and 0.6 carries over.
    owed_ = std::min(owed_ + sane(rate, 0, 1e6f) * dt, kMaxSpawnPerStep);
    const int n = static_cast<int>(owed_);
    owed_ -= static_cast<float>(n);
    emit(n);
}

}  // namespace leaprun
