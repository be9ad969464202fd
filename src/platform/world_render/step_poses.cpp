#include "platform/world_render/step_poses.h"

#include "platform/look/mesh_renderer.h"
#include "platform/render/render_frame.h"

namespace leaprun {
namespace {

uint64_t keyOf(const GameObject& o) { return (uint64_t(o.generation()) << 32) | o.slot(); }

}  // namespace

void StepPoses::onPhysicsStep(World& world, float) {
    ++steps_;
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        const GameObject& o = *r->gameObject();
        const uint64_t version = o.transformVersion();
        auto [it, fresh] = poses_.try_emplace(keyOf(o));
        Poses& p = it->second;
        if (fresh) {
            p.previous = p.current = o.localToWorldMatrix();
            p.moved = false;
        } else if (version != p.currentVersion) {
            p.previous = p.current;
            p.current = o.localToWorldMatrix();
            p.moved = true;
        } else {
            p.previous = p.current;
            p.moved = false;
        }
        p.currentVersion = version;
        p.step = steps_;
    }
    // Objects gone or no longer drawn were not seen in this step.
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
