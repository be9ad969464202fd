#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/lift.h"

using namespace leaprun;
using namespace leaprun::test;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kGravity = -35;  // the character's

// Driven the way the character drives its capsule: carried by what it stands on (its place kept in the
// platform's local space), then its own step with the character's ground test and gravity. Created
// before the platform, so only the platform's update order puts the platform's move first.
class Rider final : public Component {
public:
    Ref<GameObject> platform;
    bool grounded = false;  // the character's ground test, after the carry

    void onUpdate() override {
        CapsuleMover* mover = getComponent<CapsuleMover>();
        GameObject* p = platform.get();
        const float dt = time().deltaTime;
        if (anchored_ && p) {
            Vec3 carry = p->transformPoint(anchor_) - position();
            if (carry.length() > 0.01f) mover->move(carry);
        }
        RaycastHit hit;
        grounded = fallSpeed_ <= 0.1f &&
                   Physics::sphereCast(position() + Vec3{0, 1, 0}, mover->radius * 0.9f, Vec3::down(), hit, 1.0f) &&
                   position().y - hit.point.y <= mover->skinWidth + 0.01f;
        // Grounded and falling: stop; otherwise fall (so a standing character pushes down every other frame).
        if (grounded && fallSpeed_ < 0) fallSpeed_ = 0;
        else fallSpeed_ += kGravity * dt;
        mover->move({0, fallSpeed_ * dt, 0});
        if (p) {
            anchor_ = p->inverseTransformPoint(position());
            anchored_ = true;
        }
    }

private:
    Vec3 anchor_{};
    bool anchored_ = false;
    float fallSpeed_ = 0;
};

struct RideCase {
    const char* name;
    Vec3 velocity;
    float degreesPerSecond;
    bool kinematicBody;
};

constexpr float kRadius = 2;  // the rider's distance from the turning platform's axis
// 2 units/s along the rider's circle.
constexpr float kTurn = 2 / kRadius / kDegToRad;

class MovingColliders : public ::testing::TestWithParam<RideCase> {};

// A platform moved in its update is where the rider's casts and moves find it in the same frame: the
// carry up does not lift the rider off a floor physics still has lower down, and the rider stays on it.
TEST_P(MovingColliders, RiderAt2UnitsPerSecondStaysGroundedWithinTheSkin) {
    const RideCase& c = GetParam();
    World world;
    world.setFixedFrameTime(kFrame);

    GameObject* riderObject = world.createObject("Rider");
    riderObject->setPosition({kRadius, 0.08f, 0});
    auto* mover = riderObject->addComponent<CapsuleMover>();
    auto* rider = riderObject->addComponent<Rider>();

    GameObject* platform = world.createObject("Platform");
    platform->setActive(false);
    platform->setPosition({0, -0.25f, 0});
    platform->addComponent<BoxCollider>()->size = {8, 0.5f, 8};
    if (c.kinematicBody) platform->addComponent<Rigidbody>()->isKinematic = true;
    auto* lift = platform->addComponent<Lift>();
    platform->setActive(true);
    rider->platform = platform;

    for (int i = 0; i < 10; ++i) world.frame(kFrame);  // settle on the still platform
    ASSERT_TRUE(mover->isGrounded());
    lift->velocity = c.velocity;
    lift->degreesPerSecond = c.degreesPerSecond;

    const Vec3 start = riderObject->position() - platform->position();
    const float skin = mover->skinWidth;
    float lowest = 1e9f, highest = -1e9f;
    int airborne = 0;
    const int frames = 120;
    for (int i = 1; i <= frames; ++i) {
        world.frame(kFrame);
        const float gap = riderObject->position().y - (platform->position().y + 0.25f);
        lowest = std::min(lowest, gap);
        highest = std::max(highest, gap);
        if (!mover->isGrounded() || !rider->grounded) ++airborne;
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_GE(lowest, -1e-4f) << "sank into the platform";
    EXPECT_LE(highest, skin + 0.005f) << "floated above the platform";

    // Carried with it: the same place on the platform, turned with it on the turning one.
    const float seconds = frames * kFrame;
    const Vec3 expected = Quat::axisAngle(Vec3::up(), c.degreesPerSecond * seconds) * start;
    const Vec3 onPlatform = riderObject->position() - platform->position();
    EXPECT_NEAR(onPlatform.x, expected.x, 0.02f);
    EXPECT_NEAR(onPlatform.z, expected.z, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Rides, MovingColliders,
                         ::testing::Values(RideCase{"up", {0, 2, 0}, 0, false}, RideCase{"down", {0, -2, 0}, 0, false},
                                           RideCase{"sideways", {2, 0, 0}, 0, false},
                                           RideCase{"turning", {}, kTurn, false},
                                           RideCase{"up_kinematic_body", {0, 2, 0}, 0, true},
                                           RideCase{"down_kinematic_body", {0, -2, 0}, 0, true},
                                           RideCase{"sideways_kinematic_body", {2, 0, 0}, 0, true},
                                           RideCase{"turning_kinematic_body", {}, kTurn, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
