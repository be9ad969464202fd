#include "platform/world_render/step_poses.h"

#include "platform/look/drawables.h"
#include "platform/render/render_frame.h"

namespace leaprun {
namespace {

uint64_t keyOf(const GameObject& o) { return (uint64_t(o.generation()) << 32) | o.slot(); }

}  // namespace

void StepPoses::onPhysicsStep(World& world, float) {
    ++steps_;
    moved_.clear();
    if (Drawables* drawables = world.system<Drawables>()) drawables->takeMovedMeshObjects(moved_);
    for (GameObject* o : moved_) {
        auto [it, fresh] = poses_.try_emplace(keyOf(*o));
        Poses& p = it->second;
        if (!fresh && p.step == steps_) continue;  // another mesh renderer of the same object
        if (fresh || p.step + 1 != steps_) {
            // Still until now: where it stood after the last step is not known, only where it is.
            p.previous = p.current = o->localToWorldMatrix();
            p.moved = false;
        } else {
            p.previous = p.current;
            p.current = o->localToWorldMatrix();
            p.moved = true;
        }
        p.currentVersion = o->transformVersion();
        p.step = steps_;
    }
    // What did not move since the last step is drawn where it is.
    std::erase_if(poses_, [&](const auto& entry) { return entry.second.step != steps_; });
}

Mat4 StepPoses::drawTransform(const GameObject& object, float alpha) const {
    auto it = poses_.find(keyOf(object));
    if (it == poses_.end()) return object.localToWorldMatrix();
    const Poses& p = it->second;
    // Moved since the last step (in an update): that is where it is now.
    if (!p.moved || p.step != steps_ || object.transformVersion() != p.currentVersion) return object.localToWorldMatrix();
    return interpolateTransform(p.previous, p.current, alpha);
}

}  // namespace leaprun
