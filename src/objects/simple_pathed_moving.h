#pragma once
// Moves its object along waypoints in physics steps: eased legs, an optional pause at each waypoint,
// back and forth or round a closed loop, once or for ever. Positions come from the path every step,
// so the object never drifts from it.
#include <vector>

#include "level/update_order.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"

namespace leaprun {

class SimplePathedMoving final : public Behaviour {
public:
    // Moves before whoever rides it, so their casts and carry find it where it is this frame.
    static constexpr int kUpdateOrder = update_order::kMovers;

    bool use = false;                    ///< off: the mover removes itself and the object stays put
    bool isLoop = true;                  ///< off: stops for good at the end of the path
    std::vector<Vec3> localWaypoints;    ///< offsets from the object's position at the first frame
    std::vector<Vec3> globalWaypoints;   ///< runtime: world waypoints; reversed in place going back
    float speed = 2;                     ///< units/s
    bool cyclic = false;                 ///< on: the last waypoint leads to the first; off: back and forth
    float waitTime = 0;                  ///< s of pause at each waypoint
    float easeAmount = 0.5f;             ///< the easing exponent is easeAmount + 1 (0: linear)
    int fromWaypointIndex = 0;           ///< runtime: where the current leg starts
    float percentBetweenWaypoints = 0;   ///< runtime: progress along the leg, 0..1
    float nextMoveTime = 0;              ///< runtime: game time the pause lasts until
    bool allowMoving = true;
    bool finishWay = false;              ///< runtime: a leg reached the end of the path (never cleared)

    template <class V>
    void visit(V& v) {
        v("use", use);
        v("isLoop", isLoop);
        v("localWaypoints", localWaypoints);
        v.runtime("globalWaypoints", globalWaypoints);
        v("speed", speed);
        v("cyclic", cyclic);
        v("waitTime", waitTime);
        v("easeAmount", easeAmount);
        v.runtime("fromWaypointIndex", fromWaypointIndex);
        v.runtime("percentBetweenWaypoints", percentBetweenWaypoints);
        v.runtime("nextMoveTime", nextMoveTime);
        v("allowMoving", allowMoving);
        v.runtime("finishWay", finishWay);
    }

    void onStart() override;
    void onPhysicsStep() override;

    float Ease(float x) const;

private:
    Vec3 CalculatePlatformMovement();
};

}  // namespace leaprun
