/*
 * Plays a whole level from a recorded input script, one frame at a time, and checks both the
 * finish and what was collected on the way. Each frame feeds in the events that have come due,
 * then samples the character's state, because abilities leave no trace at the end. A separate test
 * probes the opening ground with downward rays, without playing.
 */
#include <gtest/gtest.h>

#include "level/global_value.h"
#include "platform/physics/physics.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class PlaygroundRun : public PlayerFixture {
protected:
    PlaygroundRun() : PlayerFixture("") {}
};

// The same run with every event moved by a whole number of frames, so that it does not hinge on a
// frame-exact rule for when scripted events land.
class PlaygroundScriptedRun : public PlaygroundRun, public ::testing::WithParamInterface<int> {};

TEST_P(PlaygroundScriptedRun, UsesEveryAbilityAndReachesTheFinish) {
    world.loadSceneNow("Playground");
    // The end checks compare against these, so they measure only what the run adds.
    const int coins = GlobalValue::SavedCoins(), lives = GlobalValue::SavedLive();
    auto script = readScript(std::string(LEAPRUN_TEST_DIR) + "/player/fixtures/playground_run.txt");
    // With -2, an event at 1.0 s moves to about 0.967 s and is queued before frame 58 instead of
    // 60.
    for (ScriptedEvent& e : script) e.time += GetParam() / 60.0;
    size_t next = 0;
    bool slid = false, wallSlid = false, highClimb = false, lowClimb = false, flew = false, turned = false;
    int frame = 0;
    // The limit of 2040 frames makes a stuck run fail the finish check below instead of looping
    // forever.
    for (; frame < 34 * 60 && manager().gameState != GameState::Finish; ++frame) {
        while (next < script.size() && script[next].time <= frame / 60.0 + 1e-9) world.input().queue(script[next++].event);
        frames(1);
        // Fetched anew each frame, because the placed character gets replaced and an older pointer
        // could go stale.
        PlayerController* p = manager().Player();
        ASSERT_NE(p, nullptr);
        ASSERT_FALSE(p->isDead) << "frame " << frame << " at x " << p->position().x;
        slid |= p->isSliding;
        wallSlid |= p->isWallSliding;
        highClimb |= p->anim->getBool("ledgeClimbing");
        lowClimb |= p->anim->getBool("lowLedgeClimbing");
        // The height condition keeps a jetpack used near the ground from counting as flight.
        flew |= p->isUsingJetpack && p->position().y > 2;
        turned |= p->horizontalInput < 0;
    }
    EXPECT_EQ(manager().gameState, GameState::Finish);
    EXPECT_EQ(manager().Player()->playerID, 1);  // the holder's first template replaced the placed one
    // A failure prints the flags in this order: 110111 means the high climb never happened.
    EXPECT_TRUE(slid && wallSlid && highClimb && lowClimb && flew && turned)
        << slid << wallSlid << highClimb << lowClimb << flew << turned;
    EXPECT_EQ(GlobalValue::SavedCoins(), coins + 5);
    EXPECT_EQ(GlobalValue::SavedLive(), lives + 1);
    for (const char* star : {"Star 1", "Star 2", "Star 3"}) EXPECT_EQ(world.find(star), nullptr) << star;
    EXPECT_NEAR(manager().checkPoint.x, 96.5f, 1e-3f);
    EXPECT_FLOAT_EQ(manager().checkPoint.y, 0);
}

INSTANTIATE_TEST_SUITE_P(FramesLate, PlaygroundScriptedRun, ::testing::Values(-2, -1, 0, 1, 2, 3));

TEST_F(PlaygroundRun, ItOpensWithTwentyUnitsOfFlatRun) {
    world.loadSceneNow("Playground");
    frames(1);
    PlayerController& p = *manager().Player();
    RaycastHit hit;
    for (float x = p.position().x; x <= p.position().x + 20; x += 0.25f) {
        // The ray spans y 5 down to -5, so a gap fails as a miss and a step as a wrong height.
        ASSERT_TRUE(Physics::raycast({x, 5, 0}, Vec3::down(), hit, 10, p.layerAsGround)) << x;
        ASSERT_FLOAT_EQ(hit.point.y, 0) << x;
        ASSERT_NEAR(hit.normal.y, 1, 1e-6f) << x;
    }
}

}  // namespace
}  // namespace leaprun::test
