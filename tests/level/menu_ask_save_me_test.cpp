/*
 * Covers the popup that offers to continue after a death: its countdown, the heart that costs a
 * life, the video that costs none, and the way home. Most tests get there by a real death in the
 * pit, then click buttons or post the host's video messages and look at the panels, the life
 * count, the game state and the active scene. Leaving is visible first as levelPlaying turning -1,
 * with the scene switch following in later frames.
 */
#include <gtest/gtest.h>

#include "level/menu_fixture.h"

namespace leaprun::test {
namespace {

// Adds the steps these tests share to the menu fixture: reaching the offer, and answering a video
// request the way the host does.
class ContinuePopup : public MenuFixture {
protected:
    // Dies with `lives` left and waits for the offer.
    void offer(int lives, LevelOptions o = {}) {
        open(1, o);
        GlobalValue::SavedLive(lives);
        dieInThePit();
        // Stops after 90 frames without failing, since in a test level the popup does not appear;
        // the callers check for it themselves. The offer is due after 60 frames.
        for (int i = 0; i < 90 && !shown("Continue"); ++i) frames(1);
    }
    bool heartUsable() { return popup().btnSaveByHeart->interactable; }
    void videoResult(const char* message) {
        // The message is addressed to the ad manager by name, and a frame is run before the caller
        // looks at its effect.
        host.post("ADManager", message);
        frames(1);
    }
};

// The two clocks vary separately: timeScale slows or stops game time, frameTime sets how much real
// time one frame takes.
struct CountdownCase {
    float timeScale;
    float frameTime;  // real seconds a frame
};

class ContinueCountdown : public ContinuePopup, public ::testing::WithParamInterface<CountdownCase> {};

// 3, 2, 1 by the real clock, then home: a pause does not hold it, and a stalled frame counts whole.
TEST_P(ContinueCountdown, CountsWholeSecondsOfRealTimeThenGoesHome) {
    offer(3);
    ASSERT_TRUE(shown("Continue"));
    EXPECT_FALSE(shown("HUD"));
    // Changed once the offer is up, because the wait before it is a scheduled step that a time
    // scale of 0 would hold back.
    world.setTimeScale(GetParam().timeScale);
    world.setFixedFrameTime(GetParam().frameTime);
    std::vector<std::string> counted{text("Continue/Card/Countdown/Number")};
    const double start = world.time().realTime;
    // levelPlaying turning -1 marks the end of the countdown; the guard stops the loop if that
    // does not happen.
    for (int guard = 0; GlobalValue::levelPlaying != -1 && guard < 1000; ++guard) {
        frames(1);
        if (counted.back() != text("Continue/Card/Countdown/Number")) counted.push_back(text("Continue/Card/Countdown/Number"));
    }
    EXPECT_EQ(GlobalValue::levelPlaying, -1) << "abandoned";
    // A 30 second frame outlasts the whole countdown, so the number goes from "3" straight to
    // leaving and 30 seconds have passed instead of 3.
    const bool stalled = GetParam().frameTime > 3;
    EXPECT_NEAR(world.time().realTime - start, stalled ? GetParam().frameTime : 3.0, 1.5 / 60);
    const std::vector<std::string> expected = stalled ? std::vector<std::string>{"3"} : std::vector<std::string>{"3", "2", "1"};
    EXPECT_EQ(counted, expected);
    frames(2);
    EXPECT_EQ(world.activeSceneName(), "HomeScene");
    EXPECT_FALSE(shown("Loading")) << "no cover over the way home";
    EXPECT_EQ(GlobalValue::SavedLive(), 3) << "no life spent";
}

INSTANTIATE_TEST_SUITE_P(Clocks, ContinueCountdown,
                         ::testing::Values(CountdownCase{1, 1.0f / 60}, CountdownCase{0, 1.0f / 60},
                                           CountdownCase{1, 30}),
                         [](const ::testing::TestParamInfo<CountdownCase>& p) {
                             // The frame time is tested first, because the stalled case also has
                             // time scale 1 and would otherwise be named "Running".
                             return p.param.frameTime > 1 ? std::string("OneStalledFrame")
                                                          : p.param.timeScale == 0 ? "Paused" : "Running";
                         });

TEST_F(ContinuePopup, ATestLevelContinuesAtOnceAndSpendsNoLife) {
    // Zero lives would end an ordinary level in the game-over panel, so the continue here comes
    // from the test level alone.
    offer(0, {.testLevel = true});
    EXPECT_FALSE(shown("Continue"));
    EXPECT_TRUE(shown("HUD"));
    EXPECT_EQ(game().gameState, GameState::Waiting);
    EXPECT_EQ(GlobalValue::SavedLive(), 0);
}

// What the popup offers when it opens: the heart only with a life left; the countdown while either
// button is usable; home at once when neither is.
TEST_F(ContinuePopup, ActivationFollowsTheUsableButtons) {
    struct Case {
        const char* label;
        int lives;
        bool videoInteractable;
        bool counts;
    } cases[] = {
        {"both", 2, true, true},
        {"heart only: the level data turned the video off", 2, false, true},
        {"video only", 0, true, true},
        {"neither", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        open(1);
        GlobalValue::SavedLive(c.lives);
        // Set before the activation, since the popup decides on its countdown at that moment.
        // Opening the level anew for each case gives it a fresh popup.
        popup().btnWatchVideoAd->interactable = c.videoInteractable;
        popup().gameObject()->setActive(true);  // the offer, as the menu shows it
        EXPECT_EQ(heartUsable(), c.lives > 0);
        EXPECT_EQ(GlobalValue::levelPlaying, c.counts ? 1 : -1);
        // After 1.5 seconds one whole second has been counted, so 3 has become 2. With neither
        // button usable, the same time is ample for the switch home.
        seconds(1.5);
        EXPECT_EQ(world.activeSceneName(), c.counts ? "Level 1" : "HomeScene");
        if (c.counts) {
            EXPECT_EQ(text("Continue/Card/Countdown/Number"), "2");
        }
    }
}

TEST_F(ContinuePopup, AHeartAtTheLastLifeContinuesAndTheNextDeathIsGameOver) {
    offer(1);
    const Vec3 checkpoint = game().checkPoint;
    click("Continue/Card/Heart");
    EXPECT_EQ(GlobalValue::SavedLive(), 0);
    EXPECT_FALSE(shown("Continue"));
    EXPECT_TRUE(shown("HUD"));
    frames(1);
    EXPECT_EQ(game().gameState, GameState::Waiting);
    EXPECT_NEAR(game().Player()->position().x, checkpoint.x, 1e-3);
    // Longer than the three seconds of the countdown, so one still running would have gone home by
    // now.
    seconds(4);
    EXPECT_EQ(world.activeSceneName(), "Level 1") << "the countdown stopped with the continue";

    dieInThePit();
    // The heart took the last life, so the same one-second wait now ends in the game-over panel.
    seconds(1.05);
    EXPECT_FALSE(shown("Continue"));
    EXPECT_TRUE(shown("GameOver"));
}

TEST_F(ContinuePopup, AVideoContinuesWhenTheHostReportsItWatched) {
    offer(2);
    click("Continue/Card/Video");
    EXPECT_EQ(host.count("showVideo"), 1u);
    seconds(5);
    EXPECT_TRUE(shown("Continue")) << "waiting for the video: no countdown";
    videoResult("onVideoComplete");
    EXPECT_FALSE(shown("Continue"));
    EXPECT_EQ(game().gameState, GameState::Waiting);
    EXPECT_EQ(GlobalValue::SavedLive(), 2) << "a video spends and adds nothing";

    // The same video reported again, once the run is back on, changes nothing.
    world.input().queue({InputEvent::Kind::KeyDown, Key::Return});
    frames(1);
    // The run has to be in Playing first: another continue would put it back to Waiting and so be
    // visible.
    ASSERT_EQ(game().gameState, GameState::Playing);
    videoResult("onVideoComplete");
    EXPECT_EQ(game().gameState, GameState::Playing);
}

TEST_F(ContinuePopup, AFailedOrCancelledVideoLeavesTheOfferOpenAndUsable) {
    for (const char* result : {"onVideoFailed", "onVideoClose"}) {
        SCOPED_TRACE(result);
        offer(2);
        click("Continue/Card/Video");
        videoResult(result);
        seconds(4);
        EXPECT_TRUE(shown("Continue"));
        EXPECT_EQ(world.activeSceneName(), "Level 1") << "no countdown runs";
        EXPECT_TRUE(heartUsable());
        EXPECT_TRUE(popup().btnWatchVideoAd->interactable);
        click("Continue/Card/Video");
        // The first request and this one make two; the clear at the end of the loop lets the
        // second result start from zero again.
        EXPECT_EQ(host.count("showVideo"), 2u) << "the video may be asked again";
        videoResult("onVideoFailed");
        click("Continue/Card/Heart");
        EXPECT_EQ(GlobalValue::SavedLive(), 1);
        EXPECT_FALSE(shown("Continue"));
        host.clear();
    }
}

TEST_F(ContinuePopup, WithNoAdsTheVideoContinuesAtOnce) {
    // Set before the level is opened, on the manager made by the start scene, which stays in use
    // across the scene load. With 0 the host is not asked for a video at all.
    ads().ggtype = 0;
    offer(1);
    click("Continue/Card/Video");
    EXPECT_FALSE(shown("Continue"));
    EXPECT_EQ(host.count("showVideo"), 0u);
    EXPECT_EQ(GlobalValue::SavedLive(), 1);
}

TEST_F(ContinuePopup, CloseGoesHomeAndStaysWhenThereIsNoHome) {
    offer(2);
    click("Continue/Card/Close");
    EXPECT_EQ(GlobalValue::levelPlaying, -1);
    frames(2);
    EXPECT_EQ(world.activeSceneName(), "HomeScene");

    world.setSceneList({"Start", "Level 1"});
    offer(2);
    // Just past the three seconds: the countdown tries to leave, finds no home in the list and
    // stays, after which the heart must still work.
    seconds(3.1);
    EXPECT_TRUE(log.contains("Menu_AskSaveMe: no scene \"HomeScene\" in the scene list; staying in Level 1"));
    EXPECT_EQ(world.activeSceneName(), "Level 1");
    click("Continue/Card/Heart");
    EXPECT_EQ(game().gameState, GameState::Waiting) << "the offer is still usable";
}

}  // namespace
}  // namespace leaprun::test
