#include <gtest/gtest.h>

#include "objects/simple_enemy.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class HazardsScene : public PlayerFixture {
protected:
    HazardsScene() : PlayerFixture("") { world.loadSceneNow("Hazards"); }

    void replay(std::vector<ScriptedEvent> script, int limitFrames, bool stopOnDeath = true) {
        size_t next = 0;
        for (int frame = 0; frame < limitFrames && manager().gameState != GameState::Finish; ++frame) {
            while (next < script.size() && script[next].time <= frame / 60.0 + 1e-9) world.input().queue(script[next++].event);
            frames(1);
            PlayerController* p = manager().Player();
            ASSERT_NE(p, nullptr);
            if (stopOnDeath) {
                ASSERT_FALSE(p->isDead) << "frame " << frame << " at x " << p->position().x;
            }
        }
    }
};

// The scripted run meets every hazard in the order the level shows them and finishes, with every event
// moved by a whole number of frames, so that it does not hinge on one exact frame.
class HazardsScriptedRun : public HazardsScene, public ::testing::WithParamInterface<int> {};

TEST_P(HazardsScriptedRun, StompsDodgesAndFinishes) {
    auto script = readScript(std::string(LEAPRUN_TEST_DIR) + "/objects/fixtures/hazards_run.txt");
    for (ScriptedEvent& e : script) e.time += GetParam() / 60.0;
    replay(script, 35 * 60);
    EXPECT_EQ(manager().gameState, GameState::Finish);
    EXPECT_EQ(world.find("Walker"), nullptr);      // stomped on the open ground
    EXPECT_EQ(world.find("Pit Walker"), nullptr);  // stomped in the pit
    EXPECT_NE(world.find("Spiker"), nullptr);      // jumped over
    EXPECT_NE(world.find("Flyer High"), nullptr);  // slid under
    EXPECT_NE(world.find("Flyer Low"), nullptr);   // jumped over
    EXPECT_EQ(world.find("Laser Sequence"), nullptr);  // all three groups fired, then it went
    EXPECT_GE(oneShots("sounds/squash.wav"), 2);  // a landing on a body not yet removed stomps it again
    EXPECT_EQ(oneShots("sounds/warning.wav"), 3);
    EXPECT_EQ(oneShots("sounds/laser.wav"), 3);
    EXPECT_NEAR(manager().checkPoint.x, 86, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(FramesLate, HazardsScriptedRun, ::testing::Values(-1, 0, 1, 2));

// Running on without a jump meets the first walker head-on; this practice level continues a second
// later with a new character at the start, the walker as it was.
TEST_F(HazardsScene, ADeathContinuesAtTheCheckpointASecondLater) {
    replay({{0.5, {InputEvent::Kind::PointerDown, Key::Unknown, {640, 400}, 1}},
            {0.52, {InputEvent::Kind::PointerUp, Key::Unknown, {640, 400}, 1}}},
           60, false);
    Ref<PlayerController> first = manager().Player();
    int frame = 0;
    for (; frame < 240 && !first->isDead; ++frame) frames(1);
    ASSERT_TRUE(first->isDead);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 1);
    for (int i = 0; i < 55; ++i) frames(1);
    EXPECT_EQ(manager().Player(), first.get());  // not before the second is up
    for (int i = 0; i < 10 && manager().Player() == first.get(); ++i) frames(1);
    PlayerController* reborn = manager().Player();
    ASSERT_NE(reborn, nullptr);
    ASSERT_NE(reborn, first.get());
    EXPECT_FALSE(reborn->isDead);
    EXPECT_EQ(manager().gameState, GameState::Waiting);
    EXPECT_NEAR(reborn->position().x, 0, 1e-3f);
    EXPECT_FALSE(world.find("Walker")->getComponent<SimpleEnemy>()->isDead);
}

}  // namespace
}  // namespace leaprun::test
