/*
 * Holds references to the enabled emitters and trails and advances them once per animate step.
 * Components enrol in their onEnable and leave in their onDisable; the step simulates the
 * emitters, then the trails, each with the delta its own realTime flag selects.
 */
#include "platform/look/effect_system.h"

#include <algorithm>

#include "platform/look/particle_emitter.h"
#include "platform/look/trail_renderer.h"

namespace leaprun {

LEAPRUN_SYSTEM(EffectSystem);

namespace {

// Enrolling twice keeps one entry, since a second would advance the same effect twice per step.
template <class T>
void addOnce(std::vector<Ref<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void EffectSystem::add(ParticleEmitter* e) { addOnce(emitters_, e); }
void EffectSystem::remove(ParticleEmitter* e) { removeFrom(emitters_, e); }
void EffectSystem::add(TrailRenderer* t) { addOnce(trails_, t); }
void EffectSystem::remove(TrailRenderer* t) { removeFrom(trails_, t); }

void EffectSystem::onAnimate(World& world, float) {
    // Has to precede the loops below, which dereference each entry without checking it.
    std::erase_if(emitters_, [](const Ref<ParticleEmitter>& r) { return r.empty(); });
    std::erase_if(trails_, [](const Ref<TrailRenderer>& r) { return r.empty(); });
    const Time& time = world.time();
    for (const Ref<ParticleEmitter>& e : emitters_) e->simulate(float(time.delta(timeModeFor(e->realTime))));
    for (const Ref<TrailRenderer>& t : trails_) t->simulate(float(time.delta(timeModeFor(t->realTime))));
}

}  // namespace leaprun
