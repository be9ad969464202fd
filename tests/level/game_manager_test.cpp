/*
 * Runs the level's game manager through whole rounds: load, wait for a press, play, death or
 * finish, continue. Each test loads a small scene from the test content, drives the manager by
 * direct calls and simulated touches, then steps frames to let delayed destruction and panel
 * timers take effect. Results are read from game state, recorded audio events, the log and which
 * canvas panels are active. The saved choices, lives and level numbers are globals, so a test sets
 * them before the call that reads them, and the character holder carries over from one scene to
 * the next.
 */
#include "level/game_manager.h"

#include "level/level_fixture.h"
#include "level/menu_manager.h"
#include "objects/item_jetpack.h"
#include "platform/scene/scene_loader.h"

namespace leaprun::test {
namespace {

using Kind = AudioEvent::Kind;

// The scene loader doubles as the world's scene source, so each open() reads its level from the
// test content. Pointers into a level are taken afresh after every open(), since the load replaces
// the manager and the characters.
class GameManagerTest : public LevelFixture {
protected:
    GameManagerTest() {
        loader.loadProject(world);
        world.setSceneSource(&loader);
    }
    // Loads a level and runs its first frame (where the character turns to its run direction).
    GameManager* open(const std::string& scene, bool firstFrame = true) {
        // The clips go in between the load and the first frame because the game music starts in
        // that frame. A scene may have no sound manager, hence the test on the pointer.
        world.loadSceneNow(scene);
        if (SoundManager* s = SoundManager::Instance.get()) {
            s->musicsGame = clip("music", 30);
            s->soundGameover = clip("gameover");
            s->soundGamefinish = clip("finish");
        }
        // A test that needs the character as the load left it, before it turns to its run
        // direction, passes false here.
        if (firstFrame) frames(1);
        return GameManager::Instance.get();
    }
    // A replaced character is only gone at the end of the frame, so tests step one frame before
    // they count these.
    std::vector<PlayerController*> characters() { return world.findObjectsOfType<PlayerController>(); }
    // Looks up hidden objects too, and reads the object's own flag, not its parents'. A path that
    // does not exist also gives false, so a "not shown" check means something only beside one that
    // expects true for the same path.
    bool shown(const char* path) {
        GameObject* o = world.findPath(path, true);
        return o && o->activeSelf();
    }
    // The press gets a frame of its own, so the game sees it begin. The release is only queued: it
    // takes effect in the next frame the caller runs.
    void touch() {
        world.input().queue({InputEvent::Kind::PointerDown, Key::Unknown, {100, 100}, 1});
        frames(1);
        world.input().queue({InputEvent::Kind::PointerUp, Key::Unknown, {100, 100}, 1});
    }

    SceneLoader loader{LEAPRUN_TEST_DIR "/level/content"};
};

TEST_F(GameManagerTest, LevelStartPutsThePickedTemplateWhereThePlacedCharacterStood) {
    GlobalValue::ChooseCharacterID(2);
    // The counter is static and keeps its value between tests, so only the difference is compared:
    // one more for each template picked, at a level start as well as at a continue.
    const int picksBefore = CharacterHolder::dieTimes;
    GameManager* game = open("Holder Scene", false);
    ASSERT_NE(game, nullptr);
    PlayerController* player = game->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->playerID, 2);
    EXPECT_FLOAT_EQ(player->moveSpeed, 6);
    EXPECT_EQ(player->gameObject()->name(), "Jumper");
    EXPECT_TRUE(approxEqual(player->position(), {2, 1, 0}));
    EXPECT_TRUE(approxEqual(player->gameObject()->forward(), {0, 0, -1})) << "with the placed rotation";
    frames(1);
    ASSERT_EQ(characters().size(), 1u) << "the placed character is gone by the end of the frame";
    EXPECT_EQ(game->Player(), player);
    EXPECT_EQ(CharacterHolder::dieTimes, picksBefore + 1);
    // The picked ID is logged, then each template walked up to the match.
    const auto texts = log.texts();
    // The holder's first template has ID 4 and the second ID 2, so picking 2 logs "2", "ID4",
    // "ID2" and the walk ends there.
    auto at = std::find(texts.begin(), texts.end(), "2");
    ASSERT_NE(at, texts.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 3), (std::vector<std::string>{"2", "ID4", "ID2"}));
    EXPECT_EQ(game->gameState, GameState::Waiting);
    ASSERT_EQ(audioEvents(Kind::MusicPlay).size(), 1u) << "the game music starts at the first frame";
    EXPECT_EQ(audioEvents(Kind::MusicPlay)[0].clip, "sounds/music.wav");

    // The holder survives the load of a level without one, and serves it (placed character first
    // in that file); brought in again, the newcomer removes itself.
    CharacterHolder* holder = CharacterHolder::Instance.get();
    ASSERT_NE(holder, nullptr);
    GlobalValue::ChooseCharacterID(0);
    game = open("Level 2");
    EXPECT_EQ(CharacterHolder::Instance.get(), holder);
    ASSERT_EQ(characters().size(), 1u);
    EXPECT_EQ(game->Player()->playerID, 4) << "ID 0 is the first template, whatever its playerID";
    EXPECT_TRUE(approxEqual(game->Player()->position(), {-3, 0.5f, 0}));

    open("Holder Scene");
    EXPECT_EQ(CharacterHolder::Instance.get(), holder);
    EXPECT_EQ(world.findObjectsOfType<CharacterHolder>().size(), 1u);
}

TEST_F(GameManagerTest, PlayStartsOnlyWithAPressThatBeginsWhileWaiting) {
    GameManager* game = open("Level 1");
    PlayerController* player = game->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->playerID, 9) << "no holder: the placed character plays";
    frames(5);
    EXPECT_EQ(game->gameState, GameState::Waiting);
    EXPECT_FALSE(player->isPlaying);
    touch();
    EXPECT_EQ(game->gameState, GameState::Playing);
    EXPECT_TRUE(player->isPlaying);

    // After a continue the new character waits again; a touch still held does not start it.
    game->GameOver(false);
    // This press begins while the game is over and is still down when Continue() returns to
    // waiting. Its release below carries the same 2, while touch() uses 1, which keeps the held
    // press apart from the new one.
    world.input().queue({InputEvent::Kind::PointerDown, Key::Unknown, {100, 100}, 2});
    frames(1);
    game->Continue();
    frames(3);
    EXPECT_EQ(game->gameState, GameState::Waiting);
    EXPECT_FALSE(game->Player()->isPlaying);
    world.input().queue({InputEvent::Kind::PointerUp, Key::Unknown, {100, 100}, 2});
    touch();
    EXPECT_EQ(game->gameState, GameState::Playing);
    EXPECT_TRUE(game->Player()->isPlaying);
}

TEST_F(GameManagerTest, ADeathOffersAContinueWhileLivesLastOrInATestLevel) {
    struct Case {
        int lives;
        bool testLevel;
        bool force;
        bool offersContinue;
    };
    // A continue is offered in a test level whatever the rest says, otherwise only with at least
    // one life and an unforced death. So 5 lives with a forced death gives none, while 0 lives in
    // a test level does.
    const Case cases[] = {
        {0, false, false, false}, {1, false, false, true}, {5, false, true, false},
        {0, true, false, true},   {0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str("lives ", c.lives, " test level ", c.testLevel, " forced ", c.force));
        GlobalValue::SavedLive(c.lives);
        GameManager* game = open("Level 1");
        game->isTestLevel = c.testLevel;
        audio().clearEvents();
        world.setTimeScale(0.1f);  // a jump zone's slow motion
        game->GameOver(c.force);
        game->GameOver(true);      // a second report in the same state is ignored
        EXPECT_EQ(game->gameState, GameState::GameOver);
        EXPECT_FLOAT_EQ(world.timeScale(), 1);
        EXPECT_EQ(GlobalValue::SavedLive(), c.lives) << "no life is spent by the death";
        // Only a forced game over plays a one-shot sound. In the unforced rows a count of 0
        // therefore also shows that the second, forced call had no effect.
        EXPECT_EQ(audioEvents(Kind::OneShot).size(), c.force ? 1u : 0u);
        frames(1);
        EXPECT_TRUE(SoundManager::Instance->musicAudio->mute);

        // The counts fit frames of about a sixtieth of a second: 51 frames since the death are
        // 0.85 s, before the panels, and the 15 below make 66, or 1.1 s, after them.
        frames(50);  // the panels wait a second
        EXPECT_FALSE(shown("Canvas/Continue") || shown("Canvas/GameOver"));
        EXPECT_TRUE(shown("Canvas/HUD"));
        frames(15);
        EXPECT_EQ(shown("Canvas/Continue"), c.offersContinue);
        EXPECT_EQ(shown("Canvas/GameOver"), !c.offersContinue);
        EXPECT_FALSE(shown("Canvas/HUD"));
    }
}

TEST_F(GameManagerTest, FinishingUnlocksTheNextLevelOnlyFromTheNewest) {
    struct Case {
        int level;
        int highestBefore;
        int highestAfter;
        bool nextShown;
    };
    // The test content has "Level 1" and "Level 2": a next level beyond them is not offered.
    const Case cases[] = {{1, 1, 2, true}, {1, 4, 4, true}, {3, 3, 4, false}, {-1, 4, 4, false}, {9, 1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(str("level ", c.level, " highest ", c.highestBefore));
        // The level number comes from this global and not from the loaded scene: every row opens
        // "Level 1".
        GlobalValue::levelPlaying = c.level;
        GlobalValue::LevelHighest(c.highestBefore);
        GameManager* game = open("Level 1");
        audio().clearEvents();
        game->FinishGame();
        // The repeat must change nothing. The row with level 9 would catch a second unlock, since
        // 9 is still above the new highest of 2 and would raise it to 3; the single finish sound
        // checks it in every row.
        game->FinishGame();
        EXPECT_EQ(game->gameState, GameState::Finish);
        EXPECT_EQ(GlobalValue::LevelHighest(), c.highestAfter);
        ASSERT_EQ(audioEvents(Kind::OneShot).size(), 1u);
        EXPECT_EQ(audioEvents(Kind::OneShot)[0].clip, "sounds/finish.wav");
        // 115 frames are about 1.92 s and the 10 more below make 2.08 s, either side of the
        // two-second wait.
        frames(115);
        EXPECT_FALSE(shown("Canvas/Finish")) << "the finish panel waits two seconds";
        frames(10);
        EXPECT_TRUE(shown("Canvas/Finish"));
        EXPECT_EQ(shown("Canvas/Finish/Next"), c.nextShown);
    }
}

TEST_F(GameManagerTest, WithoutAMenuTheOutcomesStillChangeStateAndTheLogSaysWhatWasSkipped) {
    GameManager* game = open("Level 2");  // no menu, no sound manager
    GlobalValue::SavedLive(0);
    game->GameOver(false);
    EXPECT_EQ(game->gameState, GameState::GameOver);
    EXPECT_TRUE(log.contains("GameManager: no MenuManager, GameOver skipped"));
    // Each Continue() here puts the state back to waiting, as a further GameOver() in the
    // game-over state would be ignored and log nothing.
    game->Continue();
    game->GameOver(true);
    GlobalValue::SavedLive(3);
    game->isTestLevel = true;
    game->Continue();
    game->GameOver(false);
    EXPECT_TRUE(log.contains("GameManager: no MenuManager, ShowAskForContinue skipped"));
    game->FinishGame();
    EXPECT_EQ(game->gameState, GameState::Finish);
    EXPECT_TRUE(log.contains("GameManager: no MenuManager, Finish skipped"));
    // Long enough to pass the two-second finish delay with no menu present. The two continues must
    // still leave a single character.
    frames(130);
    EXPECT_EQ(characters().size(), 1u);
}

TEST_F(GameManagerTest, ContinueAnnouncesTheRebirthAndSpawnsAtTheCheckpointEachTime) {
    GlobalValue::ChooseCharacterID(2);
    GameManager* game = open("Holder Scene");
    std::vector<std::string> calls;
    GameManager::playerRebornEvent.add([&] { calls.push_back("first"); });
    GameManager::playerRebornEvent.add([&] { calls.push_back("second"); });

    game->SetCheckPoint({12.5f, -3, 0.25f});
    EXPECT_EQ(game->checkPoint, (Vec3{12.5f, -3, 0.25f})) << "stored unchanged";
    game->GameOver(false);
    frames(1);
    CharacterHolder::dieTimes = 10;  // clear of the count at which the menu takes a turn with it
    const int picksBefore = CharacterHolder::dieTimes;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // A Ref reads as empty once its object is destroyed, which the check after the frame
        // relies on; a plain pointer could not tell.
        Ref<GameObject> old = game->Player()->gameObject();
        // The second round calls this while already waiting, with no death in between, and still
        // gets a new character. The handlers have run by the time it returns, so the count is 2
        // after round one and 4 after round two.
        game->Continue();
        EXPECT_EQ(calls.size(), 2u * round) << "the handlers run at every continue, in order";
        EXPECT_EQ(game->gameState, GameState::Waiting);
        EXPECT_TRUE(old->isDestroying());
        PlayerController* player = game->Player();
        ASSERT_NE(player, nullptr);
        EXPECT_NE(player->gameObject(), old.get());
        EXPECT_EQ(player->playerID, 2);
        EXPECT_EQ(player->position(), game->checkPoint);
        EXPECT_EQ(player->gameObject()->rotation(), Quat::identity());
        frames(1);
        EXPECT_FALSE(old);
        ASSERT_EQ(characters().size(), 1u);
        EXPECT_EQ(game->Player(), player);
        EXPECT_FALSE(player->isDead);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));
    EXPECT_EQ(CharacterHolder::dieTimes, picksBefore + 2);
    EXPECT_FALSE(SoundManager::Instance->musicAudio->mute) << "the music comes back";
}

// With no holder, or no template for the picked ID, the level keeps a character: a copy of the one
// placed in the scene, taken before anything could change it.
TEST_F(GameManagerTest, WithoutAUsableTemplateTheLevelsPlacedCharacterIsUsed) {
    struct Case {
        const char* scene;
        int pickedId;
        const char* warning;
    };
    // The order of the rows matters. A holder survives later loads, so with "Holder Scene" first,
    // "Level 1" would find one, and ID 0 would pick its first template instead of the placed
    // character.
    const Case cases[] = {
        {"Level 1", 0, "GameManager: no CharacterHolder at continue; the level's placed character is used"},
        {"Holder Scene", 77, "GameManager: no character template has ChooseCharacterID 77 at continue; the level's placed character is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        GlobalValue::ChooseCharacterID(c.pickedId);
        log.clear();
        GameManager* game = open(c.scene);
        ASSERT_NE(game->Player(), nullptr);
        EXPECT_EQ(game->Player()->playerID, 9);
        EXPECT_NEAR(game->Player()->position().x, 2, 1e-4);
        if (c.pickedId != 0) {
            EXPECT_TRUE(log.contains("GameManager: no character template has ChooseCharacterID 77 at level start; the level's placed character is used"));
        }
        // Marks the character in play as dead, so that a copy made from it at the continue would
        // be dead too and fail the last check.
        game->Player()->isDead = true;
        game->SetCheckPoint({20, 0, 0});
        game->GameOver(false);
        game->Continue();
        EXPECT_TRUE(log.contains(c.warning));
        PlayerController* reborn = game->Player();
        ASSERT_NE(reborn, nullptr);
        EXPECT_EQ(reborn->position(), (Vec3{20, 0, 0}));
        frames(1);
        ASSERT_EQ(characters().size(), 1u);
        EXPECT_EQ(game->Player(), reborn);
        EXPECT_EQ(reborn->playerID, 9);
        EXPECT_FALSE(reborn->isDead) << "a fresh copy, not the dead one";
    }
}

TEST_F(GameManagerTest, TheJetpackPickupStartsTheCharactersJetpackAndOnlyHidesItself) {
    GameManager* game = open("Level 1");
    auto* pickup = world.findPath("Jetpack pickup")->getComponent<ItemJetpack>();
    ASSERT_NE(pickup, nullptr);
    // Calls the contact handler directly, so no collision has to be staged. The second call
    // reaches a pickup that has already hidden itself and must not destroy it or end the jetpack.
    pickup->OnContactPlayer();
    pickup->OnContactPlayer();
    EXPECT_TRUE(game->Player()->isUsingJetpack);
    // The lookup has to include inactive objects now, unlike the first one, because the pickup has
    // just been switched off.
    GameObject* item = world.findPath("Jetpack pickup", true);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->activeSelf());
    frames(1);
    EXPECT_NE(world.findPath("Jetpack pickup", true), nullptr) << "deactivated, not destroyed";
    EXPECT_NE(world.find("Sparkle"), nullptr);
    EXPECT_EQ(world.find("Sparkle")->rotation(), Quat::identity());
}

}  // namespace
}  // namespace leaprun::test
