/*
 * Drives the in-level menu through the shipped interface: a level is opened by number, buttons are
 * clicked or keys queued, frames are run, and then panels, texts, volumes, time scale and active
 * scene are compared. Saved values and switches outlive a scene load, so loops that open several
 * levels set them again for each case. The life count steers what a death leads to, the continue
 * offer while lives remain and the game-over panel at zero. Delays are checked from both sides,
 * shortly before and shortly after they are due.
 */
#include <gtest/gtest.h>

#include "level/menu_fixture.h"

namespace leaprun::test {
namespace {

using MenuManagerTest = MenuFixture;

TEST_F(MenuManagerTest, FirstFrameShowsTheDisplayTitlesTheLevelAndAppliesTheSwitches) {
    // The fixture loads the "Level 1" scene for level -1, so the title has to come from
    // levelPlaying and not from the scene name: -1 gives a title without a number, 12 gives one
    // ending in 12.
    struct Case {
        int level;
        bool sound, music;
        const char* title;
    } cases[] = {{-1, true, true, "极限挑战"}, {12, false, true, "关卡 12"}, {3, true, false, "关卡 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        GlobalValue::isSound = c.sound;
        GlobalValue::isMusic = c.music;
        world.setTimeScale(0);  // a level left paused
        open(c.level);
        EXPECT_EQ(world.timeScale(), 1);
        EXPECT_TRUE(shown("HUD"));
        for (const char* hidden : {"GameOver", "Pause", "Continue", "Loading", "StartPopUp"}) EXPECT_FALSE(shown(hidden)) << hidden;
        for (const char* title : {"HUD/Title", "Pause/Card/Level", "Finish/Card/Level", "StartPopUp/Card/Level"})
            EXPECT_EQ(text(title), c.title) << title;
        EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), c.sound ? 1.0f : 0.0f);
        // Music plays at 0.5 when switched on, while sound plays at 1.
        EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), c.music ? 0.5f : 0.0f);
        // The start is the spawn's x of 1 and the finish is the x of 41 of the object tagged
        // Finish; progress is measured between them.
        EXPECT_FLOAT_EQ(menu().startPos, 1);
        EXPECT_FLOAT_EQ(menu().finishPos, 41);
        seconds(0.15);
        EXPECT_FALSE(shown("StartPopUp"));
        seconds(0.1);
        EXPECT_TRUE(shown("StartPopUp")) << "0.2 s after the level opens";
    }
}

TEST_F(MenuManagerTest, TheSoundSwitchesFlipVolumesAndIcons) {
    auto on = Picture::fromPixels("sound_on", 1, 1, {255, 255, 255, 255});
    auto off = Picture::fromPixels("sound_off", 1, 1, {0, 0, 0, 255});
    GlobalValue::isSound = false;  // switched off in the home menu
    open(1);
    MenuManager& m = menu();
    // Assigned after the first frame has applied the switches, so the icons checked below can come
    // only from the clicks.
    m.soundImageOn = m.musicImageOn = on;
    m.soundImageOff = m.musicImageOff = off;
    UiImage* sound = m.soundImage.get();
    UiImage* music = m.musicImage.get();
    ASSERT_TRUE(sound && music);
    // The switches sit on the pause card, and click insists on an active button, so the card has
    // to be opened first.
    click("HUD/PauseButton");
    click("Pause/Card/Sound");
    EXPECT_TRUE(GlobalValue::isSound);
    EXPECT_EQ(sound->picture, on);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1);
    click("Pause/Card/Sound");
    EXPECT_EQ(sound->picture, off);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0);
    click("Pause/Card/Music");
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_EQ(music->picture, off);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0);
    // Switching the music on takes the volume from this field at that moment, so 0.3 replaces the
    // 0.5 seen at the start.
    SoundManager::Instance->musicsGameVolume = 0.3f;
    click("Pause/Card/Music");
    EXPECT_EQ(music->picture, on);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.3f);

    // Switched off, the next level opens with the sound off and its icon showing so.
    click("Pause/Card/Sound");
    // The sound was off before these two clicks, so the first turns it on and this one turns it
    // off again.
    click("Pause/Card/Sound");
    ASSERT_FALSE(GlobalValue::isSound);
    // The first frame is held back because it applies the icons; the new level's menu needs its
    // pictures before that.
    open(2, {}, false);
    menu().soundImageOn = on;
    menu().soundImageOff = off;
    frames(1);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0);
    EXPECT_EQ(menu().soundImage->picture, off);
}

TEST_F(MenuManagerTest, TheDisplayFollowsCoinsLivesAndProgressEveryFrame) {
    open(1);
    frames(1);
    EXPECT_EQ(text("HUD/Coins/Counter"), "x100");
    // The finish card is hidden now, yet its counter is kept up to date, so it is right when the
    // card opens.
    EXPECT_EQ(text("Finish/Card/Coins/Counter"), "x100");
    EXPECT_EQ(text("HUD/Lives/Counter"), "x5");
    GlobalValue::SavedCoins(117);
    GlobalValue::SavedLive(2);
    frames(1);
    EXPECT_EQ(text("HUD/Coins/Counter"), "x117");
    EXPECT_EQ(text("HUD/Lives/Counter"), "x2");
    EXPECT_EQ(text("Continue/Card/Heart/Lives/Count"), "x2");

    UiSlider& progress = *menu().progressSlider.get();
    PlayerController* player = game().Player();
    // The way runs from 1 to 41, a length of 40. At x 21 that is (21 - 1) / 40 = 0.5; -5 lies
    // before the start and is held at 0, and 60 would give 1.475 and is held at 1.
    for (auto [x, expected] : {std::pair{-5.0f, 0.0f}, {21.0f, 0.5f}, {60.0f, 1.0f}}) {
        player->TeleportTo({x, 0, 0});
        frames(1);
        EXPECT_NEAR(progress.value(), expected, 1e-4) << "at x " << x;
    }
    // With start and finish equal the length is 0, and dividing by it would give no usable number.
    menu().finishPos = menu().startPos;
    frames(1);
    EXPECT_EQ(progress.value(), 0) << "no way to go: no progress";

    // A test level spends no lives, so the counter shows a word in place of a number.
    open(1, {.testLevel = true});
    frames(1);
    EXPECT_EQ(text("HUD/Lives/Counter"), "关卡");
}

TEST_F(MenuManagerTest, ALevelWithoutAFinishSaysSoOnceAndMeasuresTowardsZero) {
    open(1, {.finish = false});
    // Sixty frames show that the message is not repeated from frame to frame.
    frames(60);
    EXPECT_EQ(log.count("NO FINISH POINT ON SCENE!"), 1u);
    EXPECT_EQ(menu().finishPos, 0);
}

TEST_F(MenuManagerTest, CollectStarTintsOnlyStarsOneToThreeAndAgainWhenShown) {
    open(1);
    const Color empty = menu().star1->color;
    // The colour is 235/255 green and 4/255 blue with full red, written as fractions.
    const Color yellow{1, 0.92156863f, 0.015686275f, 1};
    // 0 and 4 are the nearest numbers outside the range 1 to 3; they must change neither a colour
    // nor a flag.
    menu().CollectStar(0);
    menu().CollectStar(4);
    for (UiImage* slot : {menu().star1.get(), menu().star2.get(), menu().star3.get()}) EXPECT_EQ(slot->color, empty);
    EXPECT_FALSE(menu().isCollectStar1 || menu().isCollectStar2 || menu().isCollectStar3);
    menu().CollectStar(2);
    EXPECT_TRUE(menu().isCollectStar2);
    EXPECT_EQ(menu().star2->color, yellow);
    EXPECT_EQ(menu().star1->color, empty);

    // Shown again (its object reactivated), a collected slot takes the colour again.
    menu().star2->color = empty;
    // The slot was put back to its empty colour by hand and the collect colour is changed to
    // green, so the result shows that reactivation tints from the kept flag with the current
    // colour.
    menu().collectColor = {0, 1, 0, 1};
    menu().gameObject()->setActive(false);
    menu().gameObject()->setActive(true);
    EXPECT_EQ(menu().star2->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(menu().star3->color, empty);
}

TEST_F(MenuManagerTest, TheDiePopupComesHalfASecondAfterTheThirdPlacementOnce) {
    open(1);  // the first placement
    // Enough for both hearts below, each of which spends one life and places a new character.
    GlobalValue::SavedLive(5);
    dieInThePit();
    seconds(1.1);
    click("Continue/Card/Heart");  // the second
    EXPECT_EQ(CharacterHolder::dieTimes, 2);
    dieInThePit();
    seconds(1.1);
    click("Continue/Card/Heart");  // the third
    frames(1);
    // The third placement makes the count 3, and a frame later it reads 4: it has been moved past
    // the value that brings the popup, so later frames do not bring it again.
    EXPECT_EQ(CharacterHolder::dieTimes, 4);
    // The half second is bracketed: 0.4 seconds is too early, and 0.15 more passes it.
    seconds(0.4);
    EXPECT_FALSE(shown("DiePopUp"));
    seconds(0.15);
    EXPECT_TRUE(shown("DiePopUp"));
    ui("DiePopUp")->setActive(false);
    seconds(2);
    EXPECT_FALSE(shown("DiePopUp")) << "once until the count is set back";
}

// Which outcomes offer the next level: the newest level's finish does (the unlock comes first), a test
// level never does, a game over only in a level below the highest unlocked, and no level whose next
// scene the game does not have.
TEST_F(MenuManagerTest, NextLevelButtonsFollowTheUnlockedLevelsAndTheScenes) {
    // Finishing level 1 with 1 unlocked first raises the highest to 2, so the next level is
    // offered. A game over unlocks nothing, so level 2 needs a highest above 2. Level 3 has no
    // successor because the fixture's scene list goes from "Level 3" to "Level 12".
    struct Case {
        const char* label;
        int level, highest;
        bool testLevel, finishes, nextShown;
    } cases[] = {
        {"finishing the newest level", 1, 1, false, true, true},
        {"finishing in a test level", 1, 1, true, true, false},
        {"game over in level 2 with 5 unlocked", 2, 5, false, false, true},
        {"game over in the newest level", 2, 2, false, false, false},
        {"finishing the last level there is", 3, 3, false, true, false},
        {"the special level", -1, 5, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GlobalValue::LevelHighest(c.highest);
        // With no life left, the game over opens its own panel and not the continue offer.
        GlobalValue::SavedLive(0);
        open(c.level, {.testLevel = c.testLevel});
        const char* panel = c.finishes ? "Finish" : "GameOver";
        if (c.finishes) game().FinishGame();
        else game().GameOver(true);
        // The finish panel is due after two seconds and the game-over panel after one; the 0.2
        // seconds added below carry either past its time.
        seconds(c.finishes ? 1.9 : 0.9);
        EXPECT_FALSE(shown(panel)) << "the panel waits";
        EXPECT_TRUE(shown("HUD"));
        seconds(0.2);
        ASSERT_TRUE(shown(panel));
        EXPECT_FALSE(shown("HUD"));
        EXPECT_TRUE(ads().canShowInsert) << "an interstitial a second later";
        // Both next buttons are set whichever panel opens. activeSelf reads the button's own
        // switch, so the one inside the hidden panel can be checked too.
        EXPECT_EQ(ui("Finish/Card/Next")->activeSelf(), c.nextShown);
        EXPECT_EQ(ui("GameOver/Card/Next")->activeSelf(), c.nextShown);
    }
}

TEST_F(MenuManagerTest, PausingHoldsTheLevelAndResumingLeavesFullSpeed) {
    open(1);
    GlobalValue::SavedLive(0);
    world.setTimeScale(0.1f);  // a jump zone's slow motion
    game().GameOver(false);    // the game-over panel is due in a second
    // Set again so that the pause surely begins in slow motion, whatever the game over did to the
    // scale. Resuming must then give 1 and not bring back 0.1.
    world.setTimeScale(0.1f);
    click("HUD/PauseButton");
    EXPECT_TRUE(shown("Pause"));
    EXPECT_EQ(world.timeScale(), 0);
    EXPECT_TRUE(SoundManager::Instance->musicAudio->mute);
    EXPECT_TRUE(ads().canShowInsert);
    // Three seconds of frames, far beyond the one second the panel needs, but at scale 0 none of
    // it counts.
    seconds(3);
    EXPECT_FALSE(shown("GameOver")) << "scheduled steps wait while paused";
    click("Pause/Card/Resume");
    EXPECT_FALSE(shown("Pause"));
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_FALSE(SoundManager::Instance->musicAudio->mute);
    // The panel's second runs on in game time after the resume, so it appears now.
    seconds(1.1);
    EXPECT_TRUE(shown("GameOver"));
}

// The pause keys and buttons and the app going to the background.
TEST_F(MenuManagerTest, EscapeAndLosingTheFocusOpenThePausePanel) {
    open(1);
    // Press and release get a frame each, so that repeated presses of the same key count as
    // separate ones.
    auto press = [&](Key k) {
        world.input().queue({InputEvent::Kind::KeyDown, k});
        frames(1);
        world.input().queue({InputEvent::Kind::KeyUp, k});
        frames(1);
    };
    world.setFocus(false);
    frames(1);
    EXPECT_FALSE(shown("Pause")) << "waiting for the first touch: nothing runs away";
    press(Key::Return);
    ASSERT_EQ(game().gameState, GameState::Playing);
    world.setFocus(false);
    // Checked without running a frame: losing the focus has to pause at once, as an app in the
    // background may get no further frame.
    EXPECT_TRUE(shown("Pause"));
    EXPECT_EQ(world.timeScale(), 0);
    world.setFocus(true);
    EXPECT_TRUE(shown("Pause")) << "coming back, the player resumes";
    press(Key::Escape);
    EXPECT_FALSE(shown("Pause"));
    EXPECT_EQ(world.timeScale(), 1);
    press(Key::Escape);
    EXPECT_TRUE(shown("Pause"));
    // Closes the panel again, so the loop below starts from a running level.
    press(Key::Escape);
    // A controller's Start and Back pause and resume as Escape does.
    for (ControllerButton b : {ControllerButton::Start, ControllerButton::Back}) {
        SCOPED_TRACE(std::string(controllerButtonName(b)));
        // The first press of a button must open the panel and the second close it, which also
        // leaves the level unpaused for the next button.
        for (bool paused : {true, false}) {
            InputEvent e;
            e.kind = InputEvent::Kind::ButtonDown;
            e.button = b;
            world.input().queue(e);
            frames(1);
            e.kind = InputEvent::Kind::ButtonUp;
            world.input().queue(e);
            frames(1);
            EXPECT_EQ(shown("Pause"), paused);
        }
    }

    // Not over an outcome panel.
    GlobalValue::SavedLive(0);
    // With zero lives this leads to the game-over panel, over which neither Escape nor a lost
    // focus may open the pause card.
    game().GameOver(false);
    seconds(1.1);
    press(Key::Escape);
    EXPECT_FALSE(shown("Pause"));
    world.setFocus(false);
    EXPECT_FALSE(shown("Pause"));
}

// Without a pointer: each card opens with its primary button in focus, and confirm presses it.
TEST_F(MenuManagerTest, TheCardsWorkByKeys) {
    auto press = [&](Key k) {
        world.input().queue({InputEvent::Kind::KeyDown, k});
        frames(1);
        world.input().queue({InputEvent::Kind::KeyUp, k});
        frames(1);
    };
    open(1);
    GlobalValue::SavedLive(2);
    // Escape works before the run has started, unlike losing the focus, which is ignored while the
    // level waits for its first touch.
    press(Key::Escape);
    ASSERT_TRUE(shown("Pause"));
    press(Key::Return);
    EXPECT_FALSE(shown("Pause")) << "Resume had the focus";
    dieInThePit();
    // The offer comes a second after the death; the two lives set above let it show with the heart
    // usable.
    seconds(1.1);
    ASSERT_TRUE(shown("Continue"));
    press(Key::Return);
    EXPECT_FALSE(shown("Continue"));
    EXPECT_EQ(GlobalValue::SavedLive(), 1) << "the heart had the focus";
}

TEST_F(MenuManagerTest, RestartNextLevelAndHomeLoadTheirScenes) {
    // Level 12 is made the newest level, so finishing it is what unlocks 13 and brings up the next
    // button.
    GlobalValue::LevelHighest(12);
    open(12);
    click("HUD/PauseButton");
    click("Pause/Card/Restart");
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "Level 12") << "at once: in the next frame";
    EXPECT_EQ(GlobalValue::levelPlaying, 12);
    EXPECT_EQ(world.timeScale(), 1);

    game().FinishGame();
    seconds(2.1);
    click("Finish/Card/Next");
    // The number changes with the click, two frames before the scene does, so the new level finds
    // it set when it loads.
    EXPECT_EQ(GlobalValue::levelPlaying, 13);
    EXPECT_TRUE(shown("Loading"));
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "Level 12") << "in the background: a frame later";
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "Level 13");

    click("HUD/PauseButton");
    click("Pause/Card/Home");
    EXPECT_EQ(GlobalValue::levelPlaying, -1);
    EXPECT_TRUE(shown("Loading"));
    // Going home loads in the background like the next level, so it needs the same two frames.
    frames(2);
    EXPECT_EQ(world.activeSceneName(), "HomeScene");
}

// A scene that is not there: home instead, or stay when home is the missing one; the loading cover
// never stays up.
TEST_F(MenuManagerTest, AMissingSceneLeadsHomeOrStaysAndNeverLeavesTheCoverUp) {
    open(3);
    menu().NextLevel();  // the button is hidden after the last level; anything may still call it
    EXPECT_TRUE(log.contains("MenuManager: no scene \"Level 4\" in the scene list; loading \"HomeScene\" instead"));
    // Falling back to home counts as leaving the level, so the number is cleared as it is for the
    // home button.
    EXPECT_EQ(GlobalValue::levelPlaying, -1);
    frames(2);
    EXPECT_EQ(world.activeSceneName(), "HomeScene");

    // Now home is missing as well as level 4. The level stays open, so levelPlaying must remain 3
    // and the cover must be down at once, since no scene load will follow to remove it.
    world.setSceneList({"Start", "Level 1", "Level 2", "Level 3"});
    open(3);
    menu().NextLevel();
    EXPECT_TRUE(log.containsSubstring("no scene \"Level 4\" in the scene list and no \"HomeScene\" either; staying in Level 3"));
    EXPECT_EQ(GlobalValue::levelPlaying, 3);
    EXPECT_FALSE(shown("Loading"));
    menu().Home();
    EXPECT_TRUE(log.contains("MenuManager: no scene \"HomeScene\" in the scene list; staying in Level 3"));
    EXPECT_FALSE(shown("Loading"));
    // More frames than a background load takes, so a switch still under way would show.
    frames(3);
    EXPECT_EQ(world.activeSceneName(), "Level 3");
    EXPECT_EQ(GameManager::Instance.get(), &game());
}

}  // namespace
}  // namespace leaprun::test
