/*
 * Turns a camera component's settings and its object's pose into a CameraProjection, and finds the
 * main camera. Cameras enter a per-world list when enabled and leave it when disabled, and main()
 * searches that list. Each call to projection() builds a fresh value from the current fields, so
 * changes to them need no notification.
 */
#include "platform/camera/camera.h"

#include <algorithm>

#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(Camera);

namespace {

// The world's enabled cameras, so that finding the main one looks at cameras, not at the whole scene.
class EnabledCameras final : public EngineSystem {
public:
    std::vector<Camera*> cameras;
};

}  // namespace

LEAPRUN_SYSTEM(EnabledCameras);

void Camera::onEnable() {
    auto& list = world().systemOf<EnabledCameras>().cameras;
    // The search keeps a camera from being listed twice if it is enabled again without a disable
    // between.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::onDisable() {
    if (auto* enabled = world().system<EnabledCameras>()) std::erase(enabled->cameras, this);
}

Camera* Camera::main(const World& world) {
    const auto* enabled = world.system<EnabledCameras>();
    if (!enabled) return nullptr;
    Camera* found = nullptr;
    for (Camera* c : enabled->cameras) {
        if (!c->isActiveAndEnabled() || !c->gameObject()->compareTag(kMainCameraTag)) continue;
        // The list is in order of enabling, so scene order has to be compared here: a camera
        // enabled later still wins if its object comes first.
        if (!found || c->gameObject()->comesBefore(found->gameObject())) found = c;
    }
    return found;
}

Camera* Camera::main() {
    World* world = World::current();
    return world ? main(*world) : nullptr;
}

void Camera::warnOnce(const std::string& problem) const {
    // One flag serves all problems, so after a bad screen size a later bad field of view goes
    // unreported.
    if (warned_) return;
    warned_ = true;
    Log::warning(str("Camera ", gameObject()->path(), ": ", problem, "; using the defaults"));
}

CameraProjection Camera::projection() const {
    CameraProjection p;
    Vec2 screen = world().screenSize();
    // The problem is asked for first because the setter would log a warning on every call, and
    // projection() may run many times a frame.
    if (std::string problem = CameraProjection::screenSizeProblem(screen.x, screen.y); problem.empty()) {
        p.setScreenSize(screen.x, screen.y);
    } else {
        warnOnce(problem);
    }
    if (orthographic) {
        if (std::string problem = CameraProjection::orthographicProblem(orthographicSize, nearClipPlane, farClipPlane);
            problem.empty()) {
            p.setOrthographic(orthographicSize, nearClipPlane, farClipPlane);
        } else {
            warnOnce(problem);
            // A new CameraProjection is in perspective mode, so the orthographic defaults must be
            // set explicitly. All three values are replaced together: size 8 with near 0 becomes
            // size 5, near 0.3, far 1000.
            p.setOrthographic(CameraProjection::kDefaultOrthographicSize, CameraProjection::kDefaultNear,
                              CameraProjection::kDefaultFar);
        }
    } else if (std::string problem = CameraProjection::perspectiveProblem(fieldOfView, nearClipPlane, farClipPlane);
               problem.empty()) {
        p.setPerspective(fieldOfView, nearClipPlane, farClipPlane);
    } else {
        warnOnce(problem);
    }
    // The object's transform is kept finite and normalised by the core.
    p.setPose(gameObject()->position(), gameObject()->rotation());
    return p;
}

}  // namespace leaprun
