#pragma once
// A particle effect as a model: while emitting it spawns particles at `rate` per second from its
// object's position, along its up axis within a cone of `spread` degrees; each one moves, falls by
// `gravity`, and fades from the start to the end colour over its lifetime. The effect system advances
// it on game time, or on real time with `realTime`; the renderer draws the particles it holds.
#include <cstdint>
#include <vector>

#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/picture.h"

namespace leaprun {

struct EffectParticle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1;
};

class ParticleEmitter final : public Component {
public:
    bool emitting = true;
    float rate = 20;          // particles per second
    float lifetime = 1;       // seconds
    float speed = 2;          // units per second at birth
    float spread = 15;        // degrees around the up axis
    float gravity = 0;        // units per second squared, downwards
    float size = 0.2f;        // world units across
    Color startColor = Color::white();
    Color endColor = Color::clear();
    int maxParticles = 500;   // the oldest give way beyond it
    Asset<Picture> texture;   // empty: soft round dots
    bool additive = false;
    bool realTime = false;    // true: runs while the time scale is 0, at the wall clock's pace

    template <class V>
    void visit(V& v) {
        v("emitting", emitting);
        v("rate", rate);
        v("lifetime", lifetime);
        v("speed", speed);
        v("spread", spread);
        v("gravity", gravity);
        v("size", size);
        v("startColor", startColor);
        v("endColor", endColor);
        v("maxParticles", maxParticles);
        v("texture", texture);
        v("additive", additive);
        v("realTime", realTime);
    }

    void setEmitting(bool on) { emitting = on; }
    bool isEmitting() const { return emitting; }
    // Spawns `count` particles at once (a burst), emitting or not.
    void emit(int count);
    void clear() { particles_.clear(); }
    const std::vector<EffectParticle>& particles() const { return particles_; }
    Color colorOf(const EffectParticle& p) const;

    // One step of `deltaTime` seconds (the effect system calls it).
    void simulate(float deltaTime);

    void onEnable() override;
    void onDisable() override;

private:
    float random01();
    std::vector<EffectParticle> particles_;
    float owed_ = 0;  // fraction of a particle carried to the next step
    uint32_t seed_ = 0;
};

}  // namespace leaprun
