#include "player/player_detect_moving_platform.h"

#include <algorithm>

#include "platform/core/component_type.h"
#include "platform/core/layers.h"
#include "platform/physics/mover_hit.h"

namespace leaprun {

LEAPRUN_COMPONENT(PlayerDetectMovingPlatform);

namespace {
constexpr float kMinCarry = 0.01f;  // shorter displacements are not worth a move

// The shortest rotation taking direction `from` onto direction `to`.
Quat fromToRotation(Vec3 from, Vec3 to) {
    from = from.normalized();
    to = to.normalized();
    const float d = from.dot(to);
    if (d >= 1 - 1e-6f) return Quat::identity();
    if (d <= -1 + 1e-6f) {
        Vec3 axis = Vec3::right().cross(from);
        if (axis.length() < 1e-6f) axis = Vec3::up().cross(from);
        return Quat::axisAngle(axis, 180);
    }
    const Vec3 c = from.cross(to);
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

bool isEnemy(const GameObject& object) {
    const int enemyLayer = Layers::nameToLayer("Enemy");
    return enemyLayer >= 0 && object.layer() == enemyLayer;
}
}  // namespace

void PlayerDetectMovingPlatform::onStart() { controller = getComponent<CapsuleMover>(); }

void PlayerDetectMovingPlatform::onMoverHit(const MoverHit& hit) {
    // The platform still under the capsule after a move along it (the carry itself): still riding.
    if (hit.support && hit.gameObject.get() == activePlatform.get() && activePlatform.get()) return;
    // A steep downward move onto a surface that can be stood on: landing, not brushing past. An enemy
    // underfoot is stomped or kills; it is never ridden.
    GameObject* object = hit.gameObject.get();
    if (hit.moveDirection.y < -0.9f && hit.normal.y > 0.41f && !(object && isEnemy(*object))) {
        if (object && object != activePlatform.get()) {
            activePlatform = object;
            UpdateMovingPlatform();
        }
        return;
    }
    activePlatform.reset();
}

void PlayerDetectMovingPlatform::UpdateMovingPlatform() {
    GameObject* platform = activePlatform.get();
    if (!platform) return;
    GameObject* self = gameObject();
    activeGlobalPlatformPoint = self->position();
    activeLocalPlatformPoint = platform->inverseTransformPoint(activeGlobalPlatformPoint);
    activeGlobalPlatformRotation = self->rotation();
    activeLocalPlatformRotation = platform->rotation().inverse() * self->rotation();
}

void PlayerDetectMovingPlatform::onUpdate() {
    GameObject* platform = activePlatform.get();
    if (platform && !platform->isDestroying()) carry(*platform);
    else drift();
}

void PlayerDetectMovingPlatform::carry(GameObject& platform) {
    moveDirection = platform.transformPoint(activeLocalPlatformPoint) - activeGlobalPlatformPoint;
    if (moveDirection.length() > kMinCarry)
        if (CapsuleMover* cc = controller.get()) cc->carry(moveDirection);
    // The carry move reports its own contacts, which may have let go of the platform.
    GameObject* still = activePlatform.get();
    if (!still || still->isDestroying()) return;

    GameObject* self = gameObject();
    Quat turned = still->rotation() * activeLocalPlatformRotation;
    Quat delta = turned * activeGlobalPlatformRotation.inverse();
    // Only the turn about the vertical axis: a tilting platform never tilts the rider.
    delta = fromToRotation(delta * Vec3::up(), Vec3::up()) * delta;
    self->setRotation(delta * self->rotation());
    self->setRotation(Quat::euler(0, self->rotation().toEuler().y, 0));
    UpdateMovingPlatform();
}

void PlayerDetectMovingPlatform::drift() {
    if (moveDirection.length() <= kMinCarry) return;
    moveDirection = moveDirection * (1 - std::min(time().deltaTime, 1.0f));
    if (CapsuleMover* cc = controller.get()) cc->carry(moveDirection);
}

}  // namespace leaprun
