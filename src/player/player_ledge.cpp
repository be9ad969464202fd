// Ledge grabs: a falling character reaching the top edge of a wall, and a running one meeting a low
// block, hang at the edge while the climb animation carries them up by root motion.
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics.h"
#include "player/player_controller.h"

namespace leaprun {

// Finds the ledge corner with two rays: one down from the probe point for the top surface, then
// one forward from the character for the wall face. A miss on either returns false with nothing
// changed; two hits start the climb at once.
bool PlayerController::CheckLedge() {
    GameObject* probe = verticalChecker.get();
    if (!probe) return false;
    Vec3 p = position();
    Vec3 probePos = probe->position();
    RaycastHit top;
    if (!Physics::raycast(probePos, Vec3::down(), top, verticalCheckDistance, layersCanGrab, QueryTriggers::Ignore)) return false;
    RaycastHit face;
    // Cast 0.1 below the top so that it meets the wall instead of skimming over its edge: a top at
    // y 3 is probed at 2.9.
    if (!Physics::raycast({p.x, top.point.y - 0.1f, probePos.z}, facingDirection(), face, 2.0f, layersCanGrab, QueryTriggers::Ignore))
        return false;
    grabLedge(top, face, false);
    return true;
}

bool PlayerController::CheckLowerLedge() {
    GameObject* probe = verticalChecker.get();
    CapsuleMover* cc = characterController.get();
    if (!probe || !cc) return false;
    Vec3 p = position();
    Vec3 probePos = probe->position();
    RaycastHit top;
    // The line ends stepOffset above the character's position, so a block lower than that is not
    // found here and starts no climb.
    if (!Physics::linecast(probePos, {probePos.x, p.y + cc->stepOffset, p.z}, top, layersCanGrab, QueryTriggers::Ignore)) return false;
    if (!approxEqual(top.normal, Vec3::up())) return false;  // only flat tops are vaulted
    RaycastHit below;
    // Measures from the height of the top down to what lies under the character, so the distance
    // is how far the block rises above that footing. No hit within 3 units means no climb.
    if (!Physics::raycast({p.x, top.point.y, probePos.z}, Vec3::down(), below, 3.0f, layersCanGrab, QueryTriggers::Ignore)) return false;
    // Whole units: a measured 1.99 still counts as 1.
    if (static_cast<int>(below.distance) > 1) return false;
    RaycastHit face;
    if (!Physics::raycast({p.x, top.point.y - 0.1f, probePos.z}, facingDirection(), face, 2.0f, layersCanGrab, QueryTriggers::Ignore))
        return false;
    grabLedge(top, face, true);
    return true;
}

void PlayerController::grabLedge(const RaycastHit& top, const RaycastHit& face, bool lowClimb) {
    ledgeTarget = top.gameObject.get();
    // The corner is put together from both hits: x from the wall face, y from the top surface.
    ledgePoint = {face.point.x, top.point.y, position().z};
    velocity = {0, 0};
    if (CapsuleMover* cc = characterController.get()) cc->move({0, 0, 0});
    setPosition(CalculatePositionOnLedge(climbOffsetPos));
    isWallSliding = false;
    // Must come before the climb starts: SlideOff does nothing while climbingState is
    // ClimbingLedge, and the capsule would keep its sliding height.
    if (isSliding) SlideOff();
    startRoutine(ClimbingLedgeCo(lowClimb));
}

Vec3 PlayerController::CalculatePositionOnLedge(Vec3 offset) const {
    float s = horizontalInput > 0 ? 1.0f : -1.0f;
    return {ledgePoint.x - capsuleRadius() * s - offset.x, ledgePoint.y - offset.y, position().z};
}

Task PlayerController::ClimbingLedgeCo(bool lowClimb) {
    const Vec3 offset = lowClimb ? climbLCOffsetPos : climbOffsetPos;
    const float climbTime = lowClimb ? climbingLBObjTime : climbingLedgeTime;
    // From here until LedgeReset, Jump, SlideOn and SlideOff return without acting.
    climbingState = ClimbingState::ClimbingLedge;
    setAnimBool(lowClimb ? "lowLedgeClimbing" : "ledgeClimbing", true);
    HandleAnimation();
    co_await seconds(deltaTime());

    setCollision(false);
    setRootMotion(true);
    setPosition(CalculatePositionOnLedge(offset));
    co_await seconds(deltaTime());

    // Placed again after the wait, because root motion was already on during it; the timed climb
    // then starts from the exact hanging point.
    setPosition(CalculatePositionOnLedge(offset));
    co_await seconds(climbTime);
    LedgeReset();
}

void PlayerController::LedgeReset() {
    setCollision(true);
    setRootMotion(false);
    climbingState = ClimbingState::None;
    setAnimBool("ledgeClimbing", false);
    setAnimBool("lowLedgeClimbing", false);
    ledgeTarget.reset();
}

}  // namespace leaprun
