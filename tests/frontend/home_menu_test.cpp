/*
 * Drives the home screen with taps, keys and host messages on a recording host, and checks which
 * panels, icons, volumes and scenes come of them. Each test opens the screen through openHome(),
 * which loads the scene and runs one frame. State that the screen reads as it opens, such as the
 * sound switch or the highest level, lives in GlobalValue and has to be set before that call.
 */
#include <gtest/gtest.h>

#include "frontend/home_fixture.h"

namespace leaprun::test {
namespace {

using HomeMenuTest = HomeFixture;

TEST_F(HomeMenuTest, OpensOnTheHomePanelRunningWithTheSwitchesApplied) {
    GlobalValue::isSound = false;
    world.setTimeScale(0);  // home from a paused level
    openHome();
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_TRUE(shown("Home"));
    for (const char* panel : {"LevelSelect", "Characters", "Shop", "Settings", "Loading"}) EXPECT_FALSE(shown(panel)) << panel;
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0);
    EXPECT_EQ(ui("Settings/Card/Sound/Icon")->getComponent<UiImage>()->picture, home().soundImageOff);
    EXPECT_EQ(audioEvents(AudioEvent::Kind::MusicPlay).size(), 1u) << "the game music from the first frame";
}

TEST_F(HomeMenuTest, EachButtonOpensItsPanelWithAClickAndAnInterstitialAndItsCloseShutsIt) {
    openHome();
    struct Case {
        const char* open;
        const char* panel;
    } cases[] = {{"Home/Levels", "LevelSelect"}, {"Home/Characters", "Characters"}, {"Home/Shop", "Shop"},
                 {"Home/Settings", "Settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // The count covers the whole test, so each round compares with the value taken just before
        // its own tap.
        const size_t before = clicks();
        click(c.open);
        EXPECT_TRUE(shown(c.panel));
        EXPECT_TRUE(shown("Home")) << "opening a panel leaves the others";
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_TRUE(ads().canShowInsert);
        EXPECT_FLOAT_EQ(ads().insertDelaySetTime, 1);
        // Cleared by hand, so that the check after the close can tell a new request from the one
        // made by opening. No frame runs inside this loop, so the 1 s delay does not count down
        // meanwhile.
        ads().canShowInsert = false;
        click(std::string(c.panel) + "/Card/Close");
        EXPECT_FALSE(shown(c.panel));
        EXPECT_FALSE(ads().canShowInsert) << "closing asks for nothing";
    }
}

TEST_F(HomeMenuTest, BackClosesTheCardOnTopAndOnTheHomePanelAsksTheHostToExit) {
    openHome();
    click("Home/Shop");
    frames(1);
    key(Key::Escape);
    EXPECT_FALSE(shown("Shop"));
    EXPECT_TRUE(shown("Home"));
    EXPECT_EQ(host.count("exitGame"), 0u);
    // The first press was used up by the open Shop card; only this one finds the home panel on top
    // and reaches the host.
    key(Key::Escape);
    EXPECT_EQ(host.count("exitGame"), 1u) << "the host's exit dialog";
    EXPECT_TRUE(shown("Home"));
}

TEST_F(HomeMenuTest, TheSwitchesFlipVolumesAndIcons) {
    openHome();
    click("Home/Settings");
    click("Settings/Card/Sound");
    EXPECT_FALSE(GlobalValue::isSound);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0);
    EXPECT_EQ(ui("Settings/Card/Sound/Icon")->getComponent<UiImage>()->picture, home().soundImageOff);
    click("Settings/Card/Music");
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0);
    click("Settings/Card/Music");
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f);
    EXPECT_EQ(ui("Settings/Card/Music/Icon")->getComponent<UiImage>()->picture, home().musicImageOn);
}

TEST_F(HomeMenuTest, TheTestFeatureLevelOpensAfterACompletedVideoOnlyAndUnlocksNothing) {
    openHome();
    // 3 serves as a marker: it has to survive the failed and closed videos, while a completed one
    // replaces it with -1.
    GlobalValue::levelPlaying = 3;
    for (const char* result : {"onVideoFailed", "onVideoClose"}) {
        click("Home/TestAllFeatures");
        EXPECT_EQ(host.count("showVideo"), 1u);
        hostSays(result);
        // Three frames give a wrongly started scene load time to show itself.
        frames(3);
        EXPECT_EQ(world.activeSceneName(), "HomeScene") << result;
        EXPECT_FALSE(shown("Loading"));
        EXPECT_EQ(GlobalValue::levelPlaying, 3);
        // Empties the recorded calls, so that the next round can again expect exactly one
        // showVideo.
        host.clear();
    }
    click("Home/TestAllFeatures");
    hostSays("onVideoComplete");
    EXPECT_EQ(GlobalValue::levelPlaying, -1);
    EXPECT_TRUE(shown("Loading"));
    waitForScene("Test All Features");
    ASSERT_EQ(world.activeSceneName(), "Test All Features");
    frames(1);
    GameManager::Instance->FinishGame();
    EXPECT_EQ(GlobalValue::LevelHighest(), 1) << "no numbered level was played";
}

TEST_F(HomeMenuTest, PlayOpensTheNewestOpenLevelThatHasAScene) {
    // Highest levels 9 and 2'000'000'000 lie past the last scene in the list, so Play falls back
    // to Level 6.
    struct Case {
        int highest;
        const char* scene;
    } cases[] = {{1, "Level 1"}, {4, "Level 4"}, {9, "Level 6"}, {2'000'000'000, "Level 6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        GlobalValue::LevelHighest(c.highest);
        openHome();
        click("Home/Play");
        EXPECT_TRUE(shown("Loading"));
        waitForScene(c.scene);
        EXPECT_EQ(world.activeSceneName(), c.scene);
        // substr(6) cuts off "Level ", so "Level 4" gives 4. The level being played must match the
        // scene reached: with highest 9 it is 6.
        EXPECT_EQ(GlobalValue::levelPlaying, std::stoi(std::string(c.scene).substr(6)));
    }
}

}  // namespace
}  // namespace leaprun::test
