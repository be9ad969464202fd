#include <gtest/gtest.h>

#include <cmath>

#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class PlayerLedge : public PlayerFixture {
protected:
    // A wall whose left face is at x = 3 and whose top is at `top`, and the character falling beside it
    // with its probe point `probeAbove` above that top, before its first frame.
    PlayerController& fallingBesideLedge(float top, float probeAbove, float vy = -1) {
        box("Ledge", "Wall", {3, 0, -2}, {5, top, 2});
        PlayerController& p = player();
        p.setPosition({3 - 0.4f - 0.09f, top - 2.2f + probeAbove, 0});
        p.wallStickTimeCounter = p.wallStickTime;
        p.velocity.y = vy;
        return p;
    }
    int framesUntilClimbing(PlayerController& p, int limit) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (p.climbingState == ClimbingState::ClimbingLedge) return i;
        }
        return -1;
    }
};

TEST_F(PlayerLedge, AFallingCharacterGrabsTheEdgeHangsBelowItAndClimbsOnTop) {
    PlayerController& p = fallingBesideLedge(4, 0.3f);
    frames(1);
    ASSERT_EQ(p.climbingState, ClimbingState::ClimbingLedge);
    EXPECT_EQ(p.ledgeTarget.get(), world.find("Ledge"));
    EXPECT_NEAR(p.ledgePoint.x, 3, 1e-4f);
    EXPECT_NEAR(p.ledgePoint.y, 4, 1e-4f);
    // One capsule radius back from the face, climbOffsetPos.y (1.3) below the top.
    EXPECT_NEAR(p.position().x, 3 - 0.4f, 1e-4f);
    EXPECT_NEAR(p.position().y, 4 - 1.3f, 1e-4f);
    EXPECT_EQ(p.velocity, Vec2(0, 0));
    EXPECT_FALSE(p.isWallSliding);
    EXPECT_TRUE(p.anim->getBool("ledgeClimbing"));
    frames(2);
    EXPECT_FALSE(mover().detectCollisions());
    EXPECT_TRUE(p.anim->applyRootMotion);
    frames(60);  // the climb time (1 s) and a little more
    EXPECT_EQ(p.climbingState, ClimbingState::None);
    EXPECT_TRUE(mover().detectCollisions());
    EXPECT_FALSE(p.anim->applyRootMotion);
    EXPECT_FALSE(p.anim->getBool("ledgeClimbing"));
    EXPECT_EQ(p.ledgeTarget.get(), nullptr);
    frames(20);
    EXPECT_TRUE(p.isGrounded);
    EXPECT_NEAR(p.position().y, 4, 0.1f);  // standing on the ledge
    EXPECT_GT(p.position().x, 3 + 0.4f);
    EXPECT_FALSE(p.isDead);
}

TEST_F(PlayerLedge, AnEdgeMoreThanTheProbeLengthBelowTheProbeIsNotGrabbed) {
    PlayerController& p = fallingBesideLedge(4, 0.55f);
    frames(1);
    EXPECT_EQ(p.climbingState, ClimbingState::None);
}

TEST_F(PlayerLedge, ACharacterRisingPastTheEdgeDoesNotGrabIt) {
    PlayerController& p = fallingBesideLedge(4, 0.3f, 8);
    frames(1);
    EXPECT_EQ(p.climbingState, ClimbingState::None);
    EXPECT_GT(p.velocity.y, 0);
}

TEST_F(PlayerLedge, AGrabEndsASlide) {
    PlayerController& p = fallingBesideLedge(4, 2.0f, 0);  // out of reach for its first frame
    frames(1);
    ASSERT_EQ(p.climbingState, ClimbingState::None);
    mover().height = p.slidingCapsultHeight;  // a slide carried off into the air
    mover().center = {0, p.slidingCapsultHeight * 0.5f, 0};
    p.isSliding = true;
    p.setPosition({p.position().x, 4 - 2.2f + 0.3f, 0});
    p.velocity.y = -1;
    frames(1);
    ASSERT_EQ(p.climbingState, ClimbingState::ClimbingLedge);
    EXPECT_FALSE(p.isSliding);
    EXPECT_FLOAT_EQ(mover().height, 1.8f);
    EXPECT_FLOAT_EQ(mover().center.y, 0.9f);
}

// Blocks on the floor ahead of a running character, 2 units thick and as high as the case says. The
// height ray measures from the block's top down to the floor, so its distance is the block's height.
struct BlockCase {
    const char* what;
    float height;
    float tiltDegrees;
    bool vaulted;
    float runSpeed = 5;  // the sprinter template runs faster: fewer frames between the two tests
};

class PlayerLowBlock : public PlayerFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(PlayerLowBlock, IsVaultedOnlyWhenFlatTopAndLessThanTwoUnitsHigh) {
    const BlockCase c = GetParam();
    GameObject* block = box("Block", "Wall", {8, 0, -2}, {10, c.height, 2});
    if (c.tiltDegrees != 0) block->setRotation(Quat::euler(0, 0, c.tiltDegrees));
    PlayerController& p = player();
    p.moveSpeed = c.runSpeed;
    settleAndPlay();
    bool climbed = false, hungLow = false;
    float firstHangY = 0;
    for (int i = 0; i < 240 && !p.isDead && !climbed; ++i) {
        frames(1);
        if (p.climbingState == ClimbingState::ClimbingLedge && !hungLow) {
            hungLow = true;
            firstHangY = p.position().y;
            EXPECT_TRUE(p.anim->getBool("lowLedgeClimbing"));
            frames(2);
            // climbLCOffsetPos.y (1) below the top once the routine runs; climbOffsetPos.y (1.3) at first
            EXPECT_NEAR(p.position().y, c.height - 1, 1e-3f);
        }
        climbed = hungLow && p.climbingState == ClimbingState::None;
    }
    EXPECT_EQ(climbed, c.vaulted);
    EXPECT_EQ(p.isDead, !c.vaulted);
    if (c.vaulted) {
        EXPECT_NEAR(firstHangY, c.height - 1.3f, 1e-3f);
        frames(10);
        EXPECT_FALSE(p.isDead);
        EXPECT_TRUE(p.isGrounded);
        EXPECT_NEAR(p.position().y, c.height, 0.1f);
        EXPECT_GT(p.velocity.x, 1);  // running again
    } else {
        EXPECT_EQ(oneShots("sounds/hit.wav"), 1);  // the wall test of the same approach
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, PlayerLowBlock,
                         ::testing::Values(BlockCase{"one", 1.0f, 0, true}, BlockCase{"just below two", 1.99f, 0, true},
                                           BlockCase{"two", 2.0f, 0, false},
                                           BlockCase{"slanted top", 1.0f, 10, false},
                                           BlockCase{"one at a sprint", 1.0f, 0, true, 6},
                                           BlockCase{"one at a dash", 1.0f, 0, true, 12}),
                         [](const auto& param) {
                             std::string n = param.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace leaprun::test
