/*
 * Checks the saved values and run-wide switches of GlobalValue against a fresh in-memory
 * preference store, which the fixture makes current before a test body runs. Values written
 * through the accessors are looked up in the store by literal key, and values put in the store are
 * read back through the accessors, which pins both the key spelling and the lack of a cache. The
 * last test goes through a loaded scene, because the reset erases the store and also reloads the
 * active scene.
 */
#include "level/global_value.h"

#include "level/reset_data.h"
#include "level_fixture.h"
#include "platform/scene/scene_loader.h"

namespace leaprun::test {
namespace {

using GlobalValueTest = LevelFixture;

TEST_F(GlobalValueTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
    EXPECT_EQ(GlobalValue::SavedCoins(), 100);
    EXPECT_EQ(GlobalValue::SavedLive(), 5);
    EXPECT_EQ(GlobalValue::LevelHighest(), 1);
    EXPECT_EQ(GlobalValue::ChooseCharacterID(), 0);
    EXPECT_EQ(GlobalValue::levelPlaying, -1);
    EXPECT_TRUE(GlobalValue::isSound);
    EXPECT_TRUE(GlobalValue::isMusic);
    EXPECT_EQ(GlobalValue::ChoosenCharacterID, "choosenCharacterID");
    for (int level : {-1, 1, 7})
        for (int star : {1, 2, 3}) EXPECT_FALSE(GlobalValue::IsScrollLevelAte(star, level));
    for (int card : {0, 1, 3}) EXPECT_FALSE(GlobalValue::IsCharUnlocked(card));
    // A getter returns the same number for a stored default and for an absent key, so hasKey is
    // needed to tell them apart.
    for (const char* key : {"SavedCoins", "SavedLive", "LevelHighest", "ChooseCharacterID", "ATE11", "UnlockChar1"})
        EXPECT_FALSE(prefs.hasKey(key)) << key << ": reading must not store the default";
}

TEST_F(GlobalValueTest, AccessorsWriteThroughUnderTheirKeysWithoutBounds) {
    // Each accessor name is overloaded; the pointer types in this struct select the setter taking
    // an int or the getter taking nothing.
    struct Case {
        const char* key;
        void (*write)(int);
        int (*read)();
        int value;
    };
    const Case cases[] = {
        {"SavedCoins", GlobalValue::SavedCoins, GlobalValue::SavedCoins, -40},
        {"SavedLive", GlobalValue::SavedLive, GlobalValue::SavedLive, 0},
        {"LevelHighest", GlobalValue::LevelHighest, GlobalValue::LevelHighest, 1000},
        {"ChooseCharacterID", GlobalValue::ChooseCharacterID, GlobalValue::ChooseCharacterID, 3},
    };
    for (const Case& c : cases) {
        c.write(c.value);
        // The fallback 12345 matches no case value, so a write under a wrong key cannot pass.
        EXPECT_EQ(prefs.getInt(c.key, 12345), c.value) << c.key << " is written at once";
        prefs.setInt(c.key, c.value + 1);
        EXPECT_EQ(c.read(), c.value + 1) << c.key << " is read anew every time, never cached";
    }
}

TEST_F(GlobalValueTest, StarAndCardKeysPutTheNumbersInKeyOrder) {
    // Star 2 of level 7 becomes "ATE" + 7 + 2. The arguments come star first, the key has the
    // level first.
    GlobalValue::SetScrollLevelAte(2, 7);
    EXPECT_EQ(prefs.getInt("ATE72", 0), 1);
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(2, 7));
    EXPECT_FALSE(GlobalValue::IsScrollLevelAte(7, 2)) << "key ATE27";

    GlobalValue::SetScrollLevelAte(1, -1);
    EXPECT_EQ(prefs.getInt("ATE-11", 0), 1);
    // No separator is used: level 12 and star 3 run together as 123, the star being the last
    // digit.
    GlobalValue::SetScrollLevelAte(3, 12);
    EXPECT_EQ(prefs.getInt("ATE123", 0), 1);

    GlobalValue::UnlockChar(3);
    EXPECT_EQ(prefs.getInt("UnlockChar3", 0), 1);
    EXPECT_TRUE(GlobalValue::IsCharUnlocked(3));
    // Card 33 shares its first digit with the unlocked card 3, so a match on part of the key would
    // show here.
    EXPECT_FALSE(GlobalValue::IsCharUnlocked(33));

    // Only exactly 1 counts.
    prefs.setInt("ATE41", 2);
    prefs.setInt("UnlockChar5", -1);
    EXPECT_FALSE(GlobalValue::IsScrollLevelAte(1, 4));
    EXPECT_FALSE(GlobalValue::IsCharUnlocked(5));
}

TEST_F(GlobalValueTest, ResetErasesEveryKeyReloadsTheSceneAndKeepsTheSwitches) {
    SceneLoader loader{LEAPRUN_TEST_DIR "/level/content"};
    loader.loadProject(world);
    world.setSceneSource(&loader);
    world.loadSceneNow("Menu");
    // This object is in no scene file, so its disappearance later proves a real reload.
    world.createObject("Made at run time");
    SoundManager* sound = world.findObjectOfType<SoundManager>();
    ASSERT_NE(sound, nullptr);
    sound->soundClick = clip("click");

    GlobalValue::SavedCoins(3);
    GlobalValue::SetScrollLevelAte(1, 2);
    GlobalValue::UnlockChar(2);
    prefs.setInt("vivo_gamecenter_day", 9);  // another part's key goes too
    GlobalValue::isSound = false;
    GlobalValue::isMusic = false;
    GlobalValue::levelPlaying = 4;

    auto* reset = world.findPath("Canvas/Reset")->getComponent<ResetData>();
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(reset->callMessage("Reset"));
    EXPECT_TRUE(log.contains("RESETED ALL DATA!"));
    ASSERT_EQ(audioEvents(AudioEvent::Kind::OneShot).size(), 1u);
    EXPECT_EQ(audioEvents(AudioEvent::Kind::OneShot)[0].clip, "sounds/click.wav");
    for (const char* key : {"SavedCoins", "ATE21", "UnlockChar2", "vivo_gamecenter_day"}) EXPECT_FALSE(prefs.hasKey(key));
    // Coins fall back to 100 because their key is gone, while the switches and levelPlaying are
    // static values outside the store and keep what was set above.
    EXPECT_EQ(GlobalValue::SavedCoins(), 100);
    EXPECT_FALSE(GlobalValue::isSound);
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_EQ(GlobalValue::levelPlaying, 4);

    // The reload does not wait in the frame that asked for it.
    EXPECT_NE(world.find("Made at run time"), nullptr);
    frames(3);
    EXPECT_EQ(world.find("Made at run time"), nullptr) << "the active scene was loaded again";
    EXPECT_EQ(world.activeSceneName(), "Menu");
    EXPECT_NE(world.findPath("Canvas/Reset"), nullptr);
}

}  // namespace
}  // namespace leaprun::test
