#include "platform/camera/camera.h"

#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(Camera);

Camera* Camera::main(const World& world) {
    Camera* found = nullptr;
    world.forEachObject(false, [&](GameObject* o) {
        if (!o->compareTag(kMainCameraTag)) return true;
        for (Camera* c : o->getComponents<Camera>()) {
            if (c->isActiveAndEnabled()) {
                found = c;
                return false;
            }
        }
        return true;
    });
    return found;
}

Camera* Camera::main() {
    World* world = World::current();
    return world ? main(*world) : nullptr;
}

void Camera::warnOnce(const std::string& problem) const {
    if (warned_) return;
    warned_ = true;
    Log::warning(str("Camera ", gameObject()->path(), ": ", problem, "; using the defaults"));
}

CameraProjection Camera::projection() const {
    CameraProjection p;
    Vec2 screen = world().screenSize();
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
