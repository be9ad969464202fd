#include <gtest/gtest.h>

#include "level/menu_manager.h"
#include "objects/falling_platform_on_stand.h"
#include "objects/the_spring.h"
#include "objects/slow_motion_heper.h"
#include "platform/animation/animator.h"
#include "platform/ui/ui_image.h"
#include "player/player_detect_moving_platform.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class MoversScene : public PlayerFixture {
protected:
    MoversScene() : PlayerFixture("") { world.loadSceneNow("Movers"); }

    void press(Key k) {
        key(k, true);
        frames(1);
        key(k, false);
        frames(1);
    }
    void start() {
        frames(5);
        tap();
        frames(5);
    }
};

// The pause sets the time scale to 0 and the resume to 1, whatever slowed the game before: the slow
// motion ends with the resume. A key pressed while paused is no answer to a slow-motion prompt.
TEST_F(MoversScene, PausingInsideASlowMotionZoneAndResumingRunsAtFullSpeed) {
    start();
    auto* tutorial = world.find("Jump Tutorial")->getComponent<SlowMotionHeper>();
    while (!tutorial->isWorking && player().position().x < 12) frames(1);
    ASSERT_FLOAT_EQ(world.timeScale(), 0.1f);
    press(Key::Escape);
    EXPECT_FLOAT_EQ(world.timeScale(), 0);
    EXPECT_TRUE(world.find("Level UI")->find("Canvas/Pause")->activeInHierarchy());
    frames(30);
    EXPECT_FLOAT_EQ(world.timeScale(), 0);
    press(Key::Escape);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
    EXPECT_TRUE(tutorial->isWorking);  // still waiting for the jump, at full speed now
}

TEST_F(MoversScene, PausingInsideAJumpZoneKeepsItsMidAirJump) {
    start();
    player().TeleportTo({38, 3.5f, 0});  // on the ledge, just before it ends over the zone
    while (!player().isInJumpZone && player().position().x < 48) frames(1);
    ASSERT_TRUE(player().isInJumpZone);
    ASSERT_FLOAT_EQ(world.timeScale(), 0.1f);
    press(Key::Escape);
    EXPECT_FLOAT_EQ(world.timeScale(), 0);
    press(Key::Escape);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
    ASSERT_TRUE(player().isInJumpZone);
    press(Key::Space);
    EXPECT_GT(player().velocity.y, 5);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
}

// The tutorial's button hint is an image of its own over the button: once the jump is made the hint
// goes off and the button is seen as drawn for the rest of the level.
TEST_F(MoversScene, AfterTheJumpTutorialTheButtonIsSeenAndItsHintIsOff) {
    start();
    auto* tutorial = world.find("Jump Tutorial")->getComponent<SlowMotionHeper>();
    GameObject* button = world.find("Level UI")->find("Canvas/HUD/Jump");
    GameObject* hint = button->find("Hint");
    EXPECT_EQ(hint->getComponent<UiImage>()->color.a, 0);  // off before the zone too
    while (!tutorial->isWorking && player().position().x < 12) frames(1);
    ASSERT_TRUE(tutorial->isWorking);
    EXPECT_TRUE(hint->getComponent<Animator>()->enabled());
    EXPECT_EQ(hint->getComponent<UiImage>()->color.a, 1);
    press(Key::Space);
    ASSERT_TRUE(tutorial->isDone);
    frames(60);
    EXPECT_TRUE(button->activeInHierarchy());
    EXPECT_EQ(button->getComponent<UiImage>()->color.a, 1);
    EXPECT_FALSE(hint->getComponent<Animator>()->enabled());
    EXPECT_EQ(hint->getComponent<UiImage>()->color.a, 0);
}

// The scripted run meets every mover the scene shows and finishes: each was stood on, ridden, bounced
// off or passed through on the way.
TEST_F(MoversScene, AScriptedRunUsesEveryMoverAndFinishes) {
    auto script = readScript(std::string(LEAPRUN_TEST_DIR) + "/objects/fixtures/movers_run.txt");
    bool dropped = false, rode = false;
    size_t next = 0;
    for (int frame = 0; frame < 30 * 60 && manager().gameState != GameState::Finish; ++frame) {
        while (next < script.size() && script[next].time <= frame / 60.0 + 1e-9) world.input().queue(script[next++].event);
        frames(1);
        ASSERT_FALSE(player().isDead) << "frame " << frame << " at x " << player().position().x;
        auto* fall = world.find("Falling Platform 2")->getComponent<FallingPlatformOnStand>();
        dropped = dropped || fall->isWorking;
        auto* rider = player().getComponent<PlayerDetectMovingPlatform>();
        rode = rode || rider->activePlatform.get() == world.find("Shuttle");
    }
    EXPECT_EQ(manager().gameState, GameState::Finish);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(rode);
    EXPECT_TRUE(world.find("Spring")->getComponent<TheSpring>()->anim->getBool("isWorked"));
    EXPECT_TRUE(world.find("Jump Zone")->find("Arrow")->activeSelf());
    EXPECT_EQ(oneShots("sounds/teleport.wav"), 1);
    EXPECT_EQ(oneShots("sounds/launch.wav"), 1);
    EXPECT_EQ(oneShots("sounds/showup.wav"), 1);
    EXPECT_TRUE(world.find("Coins Ahead") != nullptr);
    EXPECT_TRUE(world.find("Jump Tutorial")->getComponent<SlowMotionHeper>()->isDone);
}

}  // namespace
}  // namespace leaprun::test
