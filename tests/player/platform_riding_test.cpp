#include <gtest/gtest.h>

#include <string>

#include "player/player_detect_moving_platform.h"
#include "player/player_fixture.h"
#include "support/lift.h"

namespace leaprun::test {
namespace {

enum class CarriedBy { Move, Parent };

struct RideCase {
    const char* name;
    Vec3 velocity;
    float degreesPerSecond;
    CarriedBy carry;
};

constexpr float kTurn = 1 / kDegToRad;  // 2 units/s at the character, 2 units from the axis

class PlatformRiding : public PlayerFixture, public ::testing::WithParamInterface<RideCase> {
protected:
    PlatformRiding() : PlayerFixture("riding") {}
};

// The platform moves before the character, and physics sees it where it is, so the carry never lifts the
// character off a floor left behind: it stays grounded, within its skin of the top, and can jump.
TEST_P(PlatformRiding, TheCharacterStaysGroundedAndCanJump) {
    const RideCase& c = GetParam();
    GameObject* platform = world.find("Platform");
    auto* lift = platform->addComponent<Lift>();
    // By contact the character's own PlayerDetectMovingPlatform carries it; as a child the hierarchy
    // does, alone (both at once would carry it twice).
    if (c.carry == CarriedBy::Parent) {
        player().getComponent<PlayerDetectMovingPlatform>()->setEnabled(false);
        player().gameObject()->setParent(platform);
    }
    frames(10);
    ASSERT_TRUE(player().isGrounded);
    lift->velocity = c.velocity;
    lift->degreesPerSecond = c.degreesPerSecond;

    PlayerController& p = player();
    const float skin = mover().skinWidth;
    auto gap = [&] { return p.position().y - (platform->position().y + 0.25f); };
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_TRUE(p.isGrounded) << "frame " << i;
        ASSERT_GE(gap(), -1e-3f) << "sank, frame " << i;
        ASSERT_LE(gap(), skin + 0.01f) << "floated, frame " << i;
    }

    tap();  // play
    tap(Key::Space);
    EXPECT_GT(p.velocity.y, 0) << "no jump";
    frames(15);
    EXPECT_GT(gap(), 1) << "the jump left no height";
}

INSTANTIATE_TEST_SUITE_P(
    Rides, PlatformRiding,
    ::testing::Values(RideCase{"up", {0, 2, 0}, 0, CarriedBy::Move}, RideCase{"down", {0, -2, 0}, 0, CarriedBy::Move},
                      RideCase{"sideways", {2, 0, 0}, 0, CarriedBy::Move}, RideCase{"turning", {}, kTurn, CarriedBy::Move},
                      RideCase{"up_as_child", {0, 2, 0}, 0, CarriedBy::Parent},
                      RideCase{"down_as_child", {0, -2, 0}, 0, CarriedBy::Parent},
                      RideCase{"sideways_as_child", {2, 0, 0}, 0, CarriedBy::Parent},
                      RideCase{"turning_as_child", {}, kTurn, CarriedBy::Parent}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace leaprun::test
