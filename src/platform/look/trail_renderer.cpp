/*
 * Ages the points of a trail, drops the expired ones and, while emitting, records the object's
 * position once it is far enough from the newest point. New points go in at the front, so the
 * front is the one to measure from and the back is the oldest.
 */
#include "platform/look/trail_renderer.h"

#include <cmath>

#include "platform/look/effect_system.h"

namespace leaprun {

LEAPRUN_COMPONENT(TrailRenderer);

namespace {
// A trail never holds more points than this, whatever its settings.
constexpr size_t kMaxTrailPoints = 4096;
}  // namespace

void TrailRenderer::onEnable() { world().systemOf<EffectSystem>().add(this); }

void TrailRenderer::onDisable() {
    if (auto* s = world().system<EffectSystem>()) s->remove(this);
}

void TrailRenderer::simulate(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (TrailPoint& p : points_) p.age += dt;
    // A time that is not finite counts as 0, which expires every point and adds none.
    const float life = std::isfinite(time) ? time : 0.0f;
    std::erase_if(points_, [life](const TrailPoint& p) { return p.age >= life; });
    if (!emitting || life <= 0) return;
    const Vec3 here = gameObject()->position();
    const float minStep = std::isfinite(minVertexDistance) ? minVertexDistance : 0.0f;
    if (points_.empty() || (here - points_.front().position).length() >= minStep) {
        if (points_.size() >= kMaxTrailPoints) points_.pop_back();
        points_.insert(points_.begin(), {here, 0});
    }
}

}  // namespace leaprun
