#include "objects/simple_pathed_moving.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(SimplePathedMoving);

void SimplePathedMoving::onStart() {
    if (!use) {
        gameObject()->removeComponent(this);
        return;
    }
    const Vec3 origin = position();
    globalWaypoints.clear();
    for (const Vec3& local : localWaypoints) globalWaypoints.push_back(local + origin);
}

void SimplePathedMoving::onPhysicsStep() {
    if (!allowMoving) return;
    // A world translation, so a turned object (a rotator on the same object) still keeps to its path.
    gameObject()->translate(CalculatePlatformMovement());
}

float SimplePathedMoving::Ease(float x) const {
    const float a = easeAmount + 1;
    const float rise = std::pow(x, a);
    const float sum = rise + std::pow(1 - x, a);
    return sum > 0 ? rise / sum : x;
}

Vec3 SimplePathedMoving::CalculatePlatformMovement() {
    const int n = static_cast<int>(globalWaypoints.size());
    // Game time in single precision on both sides, so a pause of 0 never holds a step back.
    const float now = static_cast<float>(time().time);
    if (n == 0 || now < nextMoveTime) return {};

    fromWaypointIndex %= n;
    const int to = (fromWaypointIndex + 1) % n;
    const Vec3 from = globalWaypoints[static_cast<size_t>(fromWaypointIndex)];
    const Vec3 target = globalWaypoints[static_cast<size_t>(to)];
    const float distance = (target - from).length();
    // A leg of length zero (one waypoint, or two equal ones in a row) completes in one step.
    const float advance = distance > 0 ? time().deltaTime * speed / distance : 1.0f;
    percentBetweenWaypoints = clamp01(percentBetweenWaypoints + advance);
    const float eased = clamp01(Ease(percentBetweenWaypoints));
    const Vec3 newPos = from + (target - from) * eased;

    if (percentBetweenWaypoints >= 1) {
        percentBetweenWaypoints = 0;
        ++fromWaypointIndex;
        const bool endOfPath = fromWaypointIndex >= n - 1;
        if (endOfPath) {
            finishWay = true;
            if (!isLoop) setEnabled(false);  // this step's move still lands it on the last waypoint
        }
        if (!cyclic && endOfPath) {
            fromWaypointIndex = 0;
            std::reverse(globalWaypoints.begin(), globalWaypoints.end());
        }
        nextMoveTime = now + waitTime;
    }
    return newPos - position();
}

}  // namespace leaprun
