/*
 * Drives the sound manager through its static calls and checks what reaches the audio system, read
 * back as recorded events. The fixture puts one manager into a fresh world, and the static calls
 * find it through the shared Instance, so a test creates or destroys managers to change where
 * calls go. Events pile up over a test, which is why later checks count from the totals of earlier
 * steps or clear the record first.
 */
#include "level/sound_manager.h"

#include "level_fixture.h"
#include "platform/core/services.h"

namespace leaprun::test {
namespace {

using Kind = AudioEvent::Kind;

class SoundManagerTest : public LevelFixture {
protected:
    SoundManagerTest() {
        // The object is active, so the manager is created inside addComponent, before its clips
        // are assigned; its emitters must not depend on them.
        manager = world.createObject("Sound")->addComponent<SoundManager>();
        manager->musicsGame = clip("music", 10);
        manager->soundClick = clip("click");
    }
    // The random source is global and would otherwise stay replaced for the tests that follow.
    ~SoundManagerTest() override { Random::setSource({}); }
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, CreationMakesALoopingHalfVolumeMusicEmitterAndAFullVolumeEffectsEmitter) {
    EXPECT_EQ(SoundManager::Instance.get(), manager);
    ASSERT_TRUE(manager->musicAudio);
    ASSERT_TRUE(manager->soundFx);
    EXPECT_NE(manager->musicAudio.get(), manager->soundFx.get());
    EXPECT_TRUE(manager->musicAudio->loop);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1.0f);

    // Creating a second manager takes over Instance while the first still exists.
    auto* newer = world.createObject("Sound 2")->addComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Instance.get(), newer) << "the newest manager is the one played through";
}

TEST_F(SoundManagerTest, EffectsOverlapAtTheSoundVolumeTimesTheirFactor) {
    Asset<SoundClip> hit = clip("hit"), die = clip("die");
    SoundManager::SoundVolume(0.8f);
    frames(1);
    SoundManager::PlaySfx(hit);
    SoundManager::PlaySfx(die);
    SoundManager::PlaySfx(hit, 0.5f);
    SoundManager::PlaySfx(Asset<SoundClip>());  // an empty clip plays nothing
    const auto shots = audioEvents(Kind::OneShot);
    ASSERT_EQ(shots.size(), 3u) << "one-shots in the same frame all sound";
    EXPECT_EQ(shots[0].clip, "sounds/hit.wav");
    EXPECT_EQ(shots[1].clip, "sounds/die.wav");
    EXPECT_FLOAT_EQ(shots[0].factor, 0.8f);
    EXPECT_FLOAT_EQ(shots[2].factor, 0.8f * 0.5f);
    // Three overlapping one-shots share one voice, so a new effect does not cut off an earlier
    // one.
    EXPECT_EQ(audio().oneShotsPlaying(shots[0].voice), 3u);

    // The sound switch off: effects and clicks play at factor 0.
    SoundManager::SoundVolume(0);
    SoundManager::PlaySfx(hit);
    SoundManager::Click();
    const auto silent = audioEvents(Kind::OneShot);
    // Three shots from before plus these two: silent effects are still sent, at factor 0, so
    // indexes 3 and 4 are the new ones.
    ASSERT_EQ(silent.size(), 5u);
    EXPECT_EQ(silent[3].factor, 0);
    EXPECT_EQ(silent[4].clip, "sounds/click.wav");
    EXPECT_EQ(silent[4].factor, 0);
}

TEST_F(SoundManagerTest, ArrayFormsPickOneClipUniformlyAndIgnoreAnEmptyList) {
    std::vector<Asset<SoundClip>> steps{clip("step1"), clip("step2"), clip("step3")};
    // With three clips each takes a third of the range: 0.0 falls in the first, 0.4 in the second
    // (0.333 to 0.667) and 0.99 in the last.
    for (float draw : {0.0f, 0.4f, 0.99f}) {
        Random::setSource([draw] { return draw; });
        SoundManager::PlaySfx(steps, 0.5f);
    }
    SoundManager::PlaySfx(std::vector<Asset<SoundClip>>{});
    SoundManager::PlaySfx(std::vector<Asset<SoundClip>>{}, 1.0f);
    const auto shots = audioEvents(Kind::OneShot);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].clip, "sounds/step1.wav");
    EXPECT_EQ(shots[1].clip, "sounds/step2.wav");
    EXPECT_EQ(shots[2].clip, "sounds/step3.wav");
    EXPECT_FLOAT_EQ(shots[2].factor, 0.5f);
}

TEST_F(SoundManagerTest, MusicFormsReplaceEachOtherAndKeepTheirLoopAndVolume) {
    Asset<SoundClip> theme = clip("theme", 5);
    SoundManager::PlayGameMusic();
    SoundManager::PlayMusic(theme, false);
    ASSERT_EQ(audioEvents(Kind::MusicPlay).size(), 2u);
    EXPECT_EQ(audioEvents(Kind::MusicPlay)[0].clip, "sounds/music.wav");
    EXPECT_EQ(audioEvents(Kind::MusicPlay)[1].clip, "sounds/theme.wav");
    EXPECT_FALSE(manager->musicAudio->loop);
    EXPECT_EQ(manager->musicAudio->clip, theme) << "the second play replaced the first";
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f) << "the loop form leaves the volume";

    SoundManager::PlayMusic(manager->musicsGame, 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.25f);
    EXPECT_FALSE(manager->musicAudio->loop) << "the loop flag stays as set for later music";

    // With the music switch off the game music starts silent and stays so.
    SoundManager::MusicVolume(0);
    SoundManager::PlayGameMusic();
    frames(1);
    EXPECT_EQ(SoundManager::MusicVolume(), 0);
    // The play event carries the volume it started at, so this shows there was no audible moment
    // before the volume applied.
    EXPECT_EQ(audioEvents(Kind::MusicPlay).back().value, 0);

    SoundManager::PlayMusic(Asset<SoundClip>(), true);
    // The four are the game music, the theme, the game music at 0.25 and the silent game music.
    EXPECT_EQ(audioEvents(Kind::MusicPlay).size(), 4u) << "an empty clip plays nothing";
}

TEST_F(SoundManagerTest, PausedMusicRunsOnMutedAndResetMusicRewinds) {
    SoundManager::PlayGameMusic();
    frames(60);
    manager->PauseMusic(true);
    frames(60);
    EXPECT_TRUE(manager->musicAudio->playing()) << "muted, not stopped";
    EXPECT_EQ(audioEvents(Kind::MusicMute).back().value, 1);
    manager->PauseMusic(false);
    frames(1);
    EXPECT_EQ(audioEvents(Kind::MusicMute).back().value, 0);
    // 60 frames heard, 60 muted and one after unmuting make 121 frames, or two seconds and a
    // frame: the muted second counts.
    EXPECT_NEAR(audio().musicPosition(), 2.0 + kFrame, 1e-6) << "where it would have been unmuted";
    EXPECT_EQ(audioEvents(Kind::MusicPlay).size(), 1u);

    SoundManager::ResetMusic();
    EXPECT_EQ(audioEvents(Kind::MusicPlay).size(), 2u);
    EXPECT_NEAR(audio().musicPosition(), 0, 1e-9);
}

TEST_F(SoundManagerTest, WithoutAManagerEveryOperationDoesNothing) {
    world.destroy(manager->gameObject());
    frames(1);
    ASSERT_FALSE(SoundManager::Instance);
    // Drops whatever the set-up and the destruction recorded, so the final check sees the calls
    // below alone.
    audio().clearEvents();
    Asset<SoundClip> hit = clip("hit");
    SoundManager::PlaySfx(hit);
    SoundManager::PlaySfx(hit, 1);
    SoundManager::PlaySfx(std::vector<Asset<SoundClip>>{hit});
    SoundManager::PlayMusic(hit, true);
    SoundManager::PlayMusic(hit, 1.0f);
    SoundManager::PlayGameMusic();
    SoundManager::ResetMusic();
    SoundManager::Click();
    SoundManager::MusicVolume(1);
    SoundManager::SoundVolume(1);
    // The getter falls back to 0 without a manager, even right after a volume of 1 was set.
    EXPECT_EQ(SoundManager::MusicVolume(), 0);
    EXPECT_TRUE(audio().events().empty());
}

}  // namespace
}  // namespace leaprun::test
