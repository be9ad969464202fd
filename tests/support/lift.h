#pragma once
// A platform for riding tests: moves its object at a constant velocity and turns it about the vertical
// axis, each update, ahead of whatever rides on it.
#include "platform/core/component_type.h"
#include "platform/core/world.h"

namespace leaprun::test {

class Lift final : public Component {
public:
    static constexpr int kUpdateOrder = -200;  // where the game's movers run: before their riders

    Vec3 velocity{};             ///< units/s
    float degreesPerSecond = 0;  ///< turn about the vertical axis

    void onUpdate() override {
        const float dt = time().deltaTime;
        GameObject* o = gameObject();
        o->setPositionAndRotation(o->position() + velocity * dt,
                                  Quat::axisAngle(Vec3::up(), degreesPerSecond * dt) * o->rotation());
    }
};

}  // namespace leaprun::test
