#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/look/particle_emitter.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class PlayerActions : public PlayerFixture {
protected:
    // Starts play with the character hanging in the air, its front `gap` short of a tall wall whose
    // left face is at x = 3.
    PlayerController& besideWall(float y, float gap = 0.09f) {
        box("Wall", "Wall", {3, 0, -2}, {4, 12, 2});
        PlayerController& p = player();
        p.setPosition({3 - p.getComponent<CapsuleMover>()->radius - gap, y, 0});
        p.wallStickTimeCounter = p.wallStickTime;  // a full grip, as a jump toward the wall leaves it
        frames(1);
        tap();
        return p;
    }
};

TEST_F(PlayerActions, JumpHeightsGiveTheTakeOffSpeed) {
    struct Case {
        float height, speed;
    };
    frames(1);
    for (Case c : {Case{2, 11.83f}, Case{0.5f, 5.92f}, Case{3, 14.49f}, Case{5, 18.71f}})
        EXPECT_NEAR(player().jumpSpeed(c.height), c.speed, 0.005f) << c.height;
}

TEST_F(PlayerActions, AGroundJumpAddsTheTakeOffSpeedAndPeaksAtTheJumpHeight) {
    settleAndPlay();
    frames(90);
    PlayerController& p = player();
    const float takeOffY = p.position().y;
    tap(Key::Space);
    // Added to what the resting alternation left: 0, or one frame of gravity.
    const float v = p.velocity.y;
    EXPECT_TRUE(std::fabs(v - 11.83f) < 0.01f || std::fabs(v - (11.83f - 35.0f / 60)) < 0.01f) << v;
    EXPECT_FALSE(p.isGrounded);
    EXPECT_EQ(oneShots("sounds/jump.wav"), 1);
    float peak = takeOffY;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        peak = std::max(peak, p.position().y);
    }
    EXPECT_NEAR(peak - takeOffY, 2.0f, 2.0f * 0.06f);
    EXPECT_TRUE(p.isGrounded);
}

TEST_F(PlayerActions, AJumpInMidAirDoesNothingAndBouncesAreSilent) {
    settleAndPlay();
    frames(30);
    PlayerController& p = player();
    p.Jump(0.5f);  // a stomp's bounce: silent, 5.92 up
    EXPECT_NEAR(p.velocity.y, 5.92f, 0.6f);
    EXPECT_EQ(oneShots("sounds/jump.wav"), 0);
    frames(5);
    Vec2 before = p.velocity;
    p.Jump(-1);
    EXPECT_EQ(p.velocity, before);
    EXPECT_EQ(oneShots("sounds/jump.wav"), 0);
}

TEST_F(PlayerActions, NoJumpOrSlideBeforePlay) {
    frames(10);
    PlayerController& p = player();
    p.Jump(-1);
    p.SlideOn();
    EXPECT_TRUE(p.isGrounded);
    EXPECT_FALSE(p.isSliding);
    EXPECT_LE(p.velocity.y, 0);
}

TEST_F(PlayerActions, AWallJumpFromTheWallSlideLeavesUpAndAwayFromTheWall) {
    PlayerController& p = besideWall(5);
    frames(3);
    ASSERT_TRUE(p.isWallSliding);
    EXPECT_FLOAT_EQ(p.velocity.y, -p.wallSlidingSpeed);
    EXPECT_FLOAT_EQ(p.velocity.x, 0);
    p.Jump(-1);
    EXPECT_NEAR(p.velocity.y, 13.99f, 0.01f);
    EXPECT_FLOAT_EQ(p.velocity.x, -6);
    EXPECT_FLOAT_EQ(p.horizontalInput, -1);
    EXPECT_FALSE(p.isWallSliding);
    EXPECT_EQ(oneShots("sounds/jump.wav"), 1);
    frames(10);
    EXPECT_LT(p.position().x, 2.0f);
    EXPECT_FALSE(p.isDead);
}

TEST_F(PlayerActions, AWallMetOnTheGroundKillsWithTheHitSound) {
    box("Wall", "Wall", {6, 0, -2}, {7, 3, 2});
    settleAndPlay();
    PlayerController& p = player();
    for (int i = 0; i < 180 && !p.isDead; ++i) frames(1);
    ASSERT_TRUE(p.isDead);
    EXPECT_LT(p.position().x + p.characterController->radius, 6);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 1);
    EXPECT_EQ(oneShots("sounds/die.wav"), 1);
    EXPECT_EQ(manager().gameState, GameState::GameOver);
}

TEST_F(PlayerActions, WhenTheGripRunsOutTheCharacterDropsStraightDownAndDiesWhereItLands) {
    PlayerController& p = besideWall(6);
    ASSERT_TRUE(p.isWallSliding);
    int slidingFrames = 2;  // the two frames of besideWall
    for (int i = 0; i < 40 && !p.isFallingAndDie; ++i) {
        frames(1);
        if (p.isWallSliding) ++slidingFrames;
    }
    ASSERT_TRUE(p.isFallingAndDie);
    // 0.25 s of grip at 60 fps, give or take the frame in which the counter crosses 0.
    EXPECT_GE(slidingFrames, 14);
    EXPECT_LE(slidingFrames, 16);
    const float x = p.position().x;
    EXPECT_FALSE(p.isDead);
    for (int i = 0; i < 120 && !p.isDead; ++i) frames(1);
    ASSERT_TRUE(p.isDead);
    EXPECT_TRUE(p.isGrounded);
    EXPECT_NEAR(p.position().x, x, 1e-3f);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 1);
}

TEST_F(PlayerActions, ASlideShrinksTheCapsuleFromTheTopUntilItsTimeIsUp) {
    settleAndPlay();
    frames(30);
    PlayerController& p = player();
    CapsuleMover& cc = mover();
    tap(Key::S);
    ASSERT_TRUE(p.isSliding);
    EXPECT_FLOAT_EQ(cc.height, p.slidingCapsultHeight);
    EXPECT_FLOAT_EQ(cc.center.y, p.slidingCapsultHeight * 0.5f);
    EXPECT_EQ(oneShots("sounds/slide.wav"), 1);
    p.SlideOn();  // already sliding: nothing
    EXPECT_EQ(oneShots("sounds/slide.wav"), 1);
    frames(30);
    EXPECT_LT(p.velocity.x, 4.5f);  // braking toward 0 with the sliding smoothing time
    EXPECT_TRUE(p.isSliding);
    frames(31);
    EXPECT_FALSE(p.isSliding);
    EXPECT_FLOAT_EQ(cc.height, 1.8f);
    EXPECT_FLOAT_EQ(cc.center.y, 0.9f);
}

TEST_F(PlayerActions, TheFirstSlidesPendingEndCutsASecondSlideShort) {
    settleAndPlay();
    frames(30);
    PlayerController& p = player();
    p.SlideOn();
    frames(10);
    p.Jump(-1);  // ends the slide; its delayed end stays pending
    EXPECT_FALSE(p.isSliding);
    for (int i = 0; i < 120 && !p.isGrounded; ++i) frames(1);
    ASSERT_TRUE(p.isGrounded);
    p.SlideOn();  // about 0.6 s after the first one began
    ASSERT_TRUE(p.isSliding);
    int frames_ = 0;
    while (p.isSliding && frames_ < 90) {
        frames(1);
        ++frames_;
    }
    EXPECT_LT(frames_, 50);  // ended by the first slide's end, well before its own second
}

TEST_F(PlayerActions, ASlideRunningWhenTheJetpackStartsOutlastsItsDelayedEnd) {
    settleAndPlay();
    frames(30);
    PlayerController& p = player();
    p.SlideOn();
    p.ActiveJetpack(true);
    frames(90);  // past slidingTime: the delayed end was refused during the flight
    EXPECT_TRUE(p.isSliding);
    p.ActiveJetpack(false);
    frames(30);
    EXPECT_TRUE(p.isSliding);
    EXPECT_FLOAT_EQ(mover().height, p.slidingCapsultHeight);
    p.Jump(-1);  // a ground jump ends it
    EXPECT_FALSE(p.isSliding);
    EXPECT_FLOAT_EQ(mover().height, 1.8f);
}

TEST_F(PlayerActions, TheJetpackThrustsWhileInputIsHeldAndMutesWhenReleased) {
    settleAndPlay();
    PlayerController& p = player();
    p.jetForce = 60;  // more than gravity, so held input lifts
    p.ActiveJetpack(true);
    GameObject* jetpack = p.jetpackObj.get();
    ASSERT_TRUE(jetpack->activeSelf());
    SoundEmitter* sound = p.jetpackAScr.get();
    ASSERT_NE(sound, nullptr);
    ParticleEmitter* flame = p.jetpackEmission.at(0).get();
    key(Key::Space, true);  // held: thrust; pressed: not a jump while flying
    frames(1);
    EXPECT_EQ(oneShots("sounds/jump.wav"), 0);
    frames(29);
    EXPECT_GT(p.position().y, 1);
    EXPECT_TRUE(flame->isEmitting());
    EXPECT_FLOAT_EQ(sound->volume, p.jetpackSoundVolume);
    EXPECT_TRUE(sound->playing());
    key(Key::Space, false);
    frames(1);
    EXPECT_FALSE(flame->isEmitting());
    EXPECT_FLOAT_EQ(sound->volume, 0);
    p.ActiveJetpack(false);
    EXPECT_FALSE(jetpack->activeSelf());
    EXPECT_FALSE(sound->playing());
}

TEST_F(PlayerActions, TheSoundSwitchKeepsTheJetpackSilent) {
    GlobalValue::isSound = false;
    settleAndPlay();
    PlayerController& p = player();
    p.ActiveJetpack(true);
    key(Key::Space, true);
    frames(5);
    EXPECT_FLOAT_EQ(p.jetpackAScr->volume, 0);
    EXPECT_TRUE(p.jetpackEmission.at(0)->isEmitting());
}

}  // namespace
}  // namespace leaprun::test
