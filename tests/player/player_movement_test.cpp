#include <gtest/gtest.h>

#include <cmath>

#include "player/player_fixture.h"
#include "player/smooth_damp.h"

namespace leaprun::test {
namespace {

class PlayerMovement : public PlayerFixture {};

TEST_F(PlayerMovement, BeforePlayItFallsStandsAndDoesNotRun) {
    player().setPosition({0, 1.5f, 0});
    frames(60);
    PlayerController& p = player();
    EXPECT_TRUE(p.isGrounded);
    EXPECT_NEAR(p.position().y, 0, p.characterController->skinWidth + 0.01f);
    EXPECT_FLOAT_EQ(p.position().x, 0);
    EXPECT_FLOAT_EQ(p.anim->getFloat("speed"), 0);
    EXPECT_EQ(manager().gameState, GameState::Waiting);
}

TEST_F(PlayerMovement, RestingOnFlatGroundAlternatesLandingAndGravityAndStaysGrounded) {
    frames(10);
    PlayerController& p = player();
    const float pull = p.gravity * kFrame;
    float previous = p.velocity.y;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ASSERT_TRUE(p.isGrounded) << "frame " << i;
        // Landing sets 0; the next frame, 0 is not below 0, so gravity adds one frame's pull.
        ASSERT_FLOAT_EQ(p.velocity.y, previous == 0 ? pull : 0.0f) << "frame " << i;
        previous = p.velocity.y;
    }
}

TEST_F(PlayerMovement, AfterATapItRunsAtMoveSpeedApproachedButNotReached) {
    settleAndPlay();
    EXPECT_EQ(manager().gameState, GameState::Playing);
    frames(180);
    PlayerController& p = player();
    EXPECT_NEAR(p.velocity.x, 5, 0.01f);
    EXPECT_LT(p.velocity.x, 5);
    float x0 = p.position().x;
    frames(60);
    EXPECT_NEAR(p.position().x - x0, 5, 0.02f);  // one second of running on flat ground
    EXPECT_NEAR(p.anim->getFloat("speed"), 5, 0.01f);
    EXPECT_TRUE(p.isGrounded);
    // The run clip calls FootStep at each footfall: twice per 0.5 s cycle, at the footstep volume.
    int steps = 0;
    for (const AudioEvent& e : audio().events(AudioEvent::Kind::OneShot)) {
        if (e.clip != "sounds/footstep.wav") continue;
        ++steps;
        EXPECT_FLOAT_EQ(e.factor, p.soundFootStepVolume);
    }
    EXPECT_GE(steps, 12);  // over the four seconds of running
}

TEST_F(PlayerMovement, TheFrameOfLandingStillSmoothsWithTheAirborneTime) {
    PlayerController& p = player();
    p.setPosition({0, 3, 0});
    frames(1);
    tap();
    int landings = 0;
    for (int i = 0; i < 120 && landings < 2; ++i) {
        const bool wasGrounded = p.isGrounded;
        const float vx = p.velocity.x;
        float rateAir = p.velocityXSmoothing, rateRun = p.velocityXSmoothing;
        const float air = SmoothDamp(vx, 5, rateAir, p.accelerationTimeAirborne, kFrame);
        const float run = SmoothDamp(vx, 5, rateRun, p.accelerationTimeGroundedRun, kFrame);
        frames(1);
        if (!p.isGrounded) continue;
        // The flag as the previous frame left it picks the time: airborne on the landing frame, run after.
        EXPECT_FLOAT_EQ(p.velocity.x, wasGrounded ? run : air) << "frame " << i;
        ++landings;
    }
    EXPECT_EQ(landings, 2);
}

TEST_F(PlayerMovement, OnlyARiseAboveATenthSkipsTheGroundTest) {
    struct Case {
        float rise;
        bool grounded;
    };
    frames(10);
    PlayerController& p = player();
    for (Case c : {Case{0.1f, true}, Case{0.11f, false}}) {
        p.velocity.y = c.rise;
        frames(1);
        EXPECT_EQ(p.isGrounded, c.grounded) << c.rise;
        frames(30);  // back at rest
    }
}

TEST_F(PlayerMovement, ZeroFrameTimeChangesNeitherPositionNorSpeed) {
    settleAndPlay();
    frames(30);
    PlayerController& p = player();
    world.setTimeScale(0);
    Vec3 pos = p.position();
    float vx = p.velocity.x;
    frames(5);
    EXPECT_EQ(p.position(), pos);
    EXPECT_FLOAT_EQ(p.velocity.x, vx);
    EXPECT_TRUE(std::isfinite(p.velocityXSmoothing));
}

// A 30° slope rising to the right: normal (-0.5, 0.866).
TEST_F(PlayerMovement, RunningUpAThirtyDegreeSlopeMovesAlongIt) {
    world.findPath("Floor")->setActive(false);
    GameObject* ramp = box("Ramp", "Ground", {-30, -0.5f, -2}, {30, 0.5f, 2});
    ramp->setPosition({20, 0, 0});
    ramp->setRotation(Quat::euler(0, 0, 30));
    PlayerController& p = player();
    // Stand on the ramp's surface: at x = 18 the top face is at 0.5 / cos 30 + (18 - 20) tan 30.
    const float surfaceY = 0.5f / std::cos(30 * kDegToRad) + (18 - 20) * std::tan(30 * kDegToRad);
    p.setPosition({18, surfaceY + 0.05f, 0});
    frames(20);
    ASSERT_TRUE(p.isGrounded);
    tap();
    frames(150);  // up to speed
    ASSERT_TRUE(p.isGrounded);
    EXPECT_NEAR(p.groundHit.normal.x, -0.5f, 1e-4f);
    EXPECT_NEAR(p.groundHit.normal.y, 0.8660254f, 1e-4f);
    for (int i = 0; i < 10; ++i) {
        Vec3 before = p.position();
        frames(1);
        Vec3 step = (p.position() - before) / kFrame;
        EXPECT_NEAR(step.x, 4.33f, 0.005f) << "frame " << i;
        EXPECT_NEAR(step.y, 2.5f, 0.005f) << "frame " << i;
    }
}

TEST_F(PlayerMovement, BelowTheScreensBottomEdgeItDiesWithoutTheHitSound) {
    // The camera at y 2, z -10 with a 60° view shows y down to 2 - 10 tan 30 = -3.77 at depth 10.
    world.findPath("Floor")->setActive(false);
    settleAndPlay(1);
    PlayerController& p = player();
    int frame = 0;
    while (!p.isDead && frame++ < 120) frames(1);
    ASSERT_TRUE(p.isDead);
    EXPECT_LT(p.position().y, 2 - 10 * std::tan(30 * kDegToRad));
    EXPECT_GT(p.position().y, 2 - 10 * std::tan(30 * kDegToRad) - 1.5f);
    EXPECT_EQ(oneShots("sounds/die.wav"), 1);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 0);
    EXPECT_EQ(manager().gameState, GameState::GameOver);
}

TEST_F(PlayerMovement, AHeadReachingTheTopEdgeWhileRisingStopsRising) {
    // The top edge of the view on the play plane is at 2 + 10 tan 30 = 7.77.
    const float topEdge = 2 + 10 * std::tan(30 * kDegToRad);
    settleAndPlay();
    PlayerController& p = player();
    p.setPosition({p.position().x, 5, 0});
    p.velocity.y = 20;  // would carry the head (1.8 above the foot) well past the edge
    float highestHead = 0;
    bool stopped = false;
    for (int i = 0; i < 30 && !stopped; ++i) {
        frames(1);
        highestHead = std::max(highestHead, p.position().y + 1.8f);
        stopped = p.velocity.y <= 0;
    }
    ASSERT_TRUE(stopped);
    EXPECT_FLOAT_EQ(p.velocity.y, 0);  // zeroed by the limit, not worn down by gravity
    // The test runs before the frame's move, so the head ends at most one frame's rise past the edge.
    EXPECT_GE(highestHead, topEdge);
    EXPECT_LT(highestHead, topEdge + 20 * kFrame);
}

}  // namespace
}  // namespace leaprun::test

namespace leaprun::test {
namespace {

class PlayerBadTuning : public PlayerFixture {};

TEST_F(PlayerBadTuning, ValuesTheMovementCannotUseAreNamedAndNeverReachThePosition) {
    PlayerController& p = player();
    p.gravity = 35;  // upward
    p.moveSpeed = std::nanf("");
    frames(1);
    EXPECT_TRUE(log.containsSubstring("gravity 35 is not negative"));
    EXPECT_TRUE(log.containsSubstring("moveSpeed is not a number"));
    tap();
    p.Jump(-1);
    frames(30);
    EXPECT_TRUE(std::isfinite(p.velocity.y));
    const Vec3 pos = p.position();
    EXPECT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z));
}

TEST_F(PlayerBadTuning, ACharacterWithoutMoverOrAnimatorIsSaidAndSkipped) {
    GameObject* bare = world.createObject("Bare");
    bare->addComponent<PlayerController>();
    frames(30);
    EXPECT_TRUE(log.containsSubstring("PlayerController on Bare: no CapsuleMover"));
    EXPECT_EQ(bare->position(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace leaprun::test
