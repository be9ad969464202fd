/*
 * Checks the silent backend, which makes no sound but keeps track of what would be heard and
 * records each playback request as an AudioEvent. Time moves only when a test calls update, so
 * positions and clip ends can be checked without waiting. Most tests share one fixture with two
 * clips of known length and a voice, then read either the state of a voice or the music, or the
 * list of events.
 */
#include "platform/audio/null_audio_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio_fixtures.h"
#include "support/debug_assert.h"

namespace leaprun {
namespace {

using Kind = AudioEvent::Kind;

// Members are initialised in the order they are declared, so audio must stay first: the clips and
// the voice are made by calling it. addClip takes a length directly, so no sound file is needed.
class NullAudioBackendTest : public ::testing::Test {
protected:
    NullAudioBackend audio;
    ClipHandle shortClip = audio.addClip("sounds/coin.wav", 0.3);
    ClipHandle longClip = audio.addClip("sounds/music.wav", 2.0);
    VoiceHandle voice = audio.createVoice();

    // Splits the time into equal steps as a game loop would: 0.25 s over 15 frames is 15 updates
    // of 1/60 s.
    void advance(double seconds, int frames) {
        for (int i = 0; i < frames; ++i) audio.update(seconds / frames);
    }
};

TEST_F(NullAudioBackendTest, PlayingEndsWhenTheClipWouldEnd) {
    audio.play(voice, shortClip);
    EXPECT_TRUE(audio.isPlaying(voice));
    advance(0.25, 15);
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_NEAR(audio.position(voice), 0.25, 1e-9);
    // The total is now 0.35 s, past the clip's 0.3 s.
    advance(0.1, 6);
    EXPECT_FALSE(audio.isPlaying(voice));

    // Playing again starts from the beginning.
    audio.play(voice, shortClip);
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_EQ(audio.position(voice), 0.0);
}

TEST_F(NullAudioBackendTest, LoopingRunsOnAndEndingTheLoopFinishesThePass) {
    audio.setLoop(voice, true);
    audio.play(voice, shortClip);
    advance(1.0, 60);
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_NEAR(audio.position(voice), 0.1, 1e-6);  // 1.0 s = three passes and a third

    // The pass under way stands at 0.1 s. Another 0.15 s brings it to 0.25, still inside the 0.3 s
    // clip, and the next 0.1 s carries it over the end, where it must not wrap again.
    audio.setLoop(voice, false);
    advance(0.15, 9);
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_NEAR(audio.position(voice), 0.25, 1e-6);
    advance(0.1, 6);
    EXPECT_FALSE(audio.isPlaying(voice));
}

TEST_F(NullAudioBackendTest, MutedVoiceKeepsItsPosition) {
    audio.play(voice, longClip);
    advance(0.5, 30);
    audio.setMute(voice, true);
    advance(0.7, 42);
    EXPECT_TRUE(audio.isPlaying(voice));
    audio.setMute(voice, false);
    // Muted time counts too: 0.5 + 0.7 = 1.2 s, short of the 2 s clip's end.
    EXPECT_NEAR(audio.position(voice), 1.2, 1e-6);
}

TEST_F(NullAudioBackendTest, OneShotsOverlapAtTheVoiceVolumeTimesTheirFactor) {
    audio.setVolume(voice, 0.5f);
    audio.playOneShot(voice, shortClip, 0.8f);
    audio.playOneShot(voice, shortClip, 1.0f);
    EXPECT_EQ(audio.oneShotsPlaying(voice), 2u);
    EXPECT_FALSE(audio.isPlaying(voice)) << "one-shots are not the voice's own clip";

    const auto shots = audio.events(Kind::OneShot);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "sounds/coin.wav");
    // The event's value is the volume heard, here 0.5 * 0.8 = 0.4, while factor keeps the caller's
    // number. The second shot gives 0.5 * 1.0 = 0.5.
    EXPECT_FLOAT_EQ(shots[0].value, 0.4f);
    EXPECT_FLOAT_EQ(shots[0].factor, 0.8f);
    EXPECT_FLOAT_EQ(shots[1].value, 0.5f);

    advance(0.35, 21);
    EXPECT_EQ(audio.oneShotsPlaying(voice), 0u);

    // A zero factor is still a play, heard at zero.
    audio.playOneShot(voice, shortClip, 0.0f);
    EXPECT_EQ(audio.events(Kind::OneShot).back().value, 0.0f);
}

TEST_F(NullAudioBackendTest, StopSilencesTheClipAndItsOneShots) {
    audio.play(voice, longClip);
    audio.playOneShot(voice, shortClip, 1.0f);
    audio.stop(voice);
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_EQ(audio.oneShotsPlaying(voice), 0u);
}

TEST_F(NullAudioBackendTest, VolumesAreClampedAndNanIsSilence) {
    const struct {
        // NaN needs a case of its own because its comparisons with the limits 0 and 1 are both
        // false, so a plain clamp can let it through. Infinity is simply limited to 1.
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        audio.setVolume(voice, c.in);
        // The event shows the volume after clamping, which is why the last one is read back rather
        // than the argument.
        EXPECT_EQ(audio.events().back().value, c.out) << c.in;
        audio.setMusicVolume(c.in);
        EXPECT_EQ(audio.events().back().value, c.out) << c.in;
    }
}

TEST_F(NullAudioBackendTest, RecordsEveryRequestInOrder) {
    audio.setVolume(voice, 0.5f);
    audio.setMute(voice, true);
    audio.play(voice, shortClip);
    audio.setMute(voice, false);
    audio.stop(voice);
    audio.playMusic(longClip, true);
    audio.setMusicMute(true);
    audio.stopMusic();

    std::vector<std::string> seen;
    for (const AudioEvent& e : audio.events()) seen.push_back(audioEventKindName(e.kind));
    // The fixture's addClip and createVoice calls leave no events, so the list holds just the
    // eight requests above.
    EXPECT_EQ(seen, (std::vector<std::string>{"volume", "mute", "play", "mute", "stop", "music-play", "music-mute",
                                              "music-stop"}));
    // The voice's volume was 0.5, but it was muted when play was called.
    EXPECT_EQ(audio.events(Kind::Play)[0].value, 0.0f) << "a muted voice is heard at zero";
    EXPECT_EQ(audio.events(Kind::MusicPlay)[0].clip, "sounds/music.wav");
}

TEST_F(NullAudioBackendTest, MusicKeepsRunningWhileMutedAndReplacesItself) {
    audio.playMusic(longClip, true);
    advance(0.5, 30);
    audio.setMusicMute(true);
    advance(0.5, 30);
    audio.setMusicMute(false);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_NEAR(audio.musicPosition(), 1.0, 1e-6);
    advance(1.5, 90);
    // 1.0 + 1.5 = 2.5 s, less one pass of 2 s, leaves 0.5.
    EXPECT_NEAR(audio.musicPosition(), 0.5, 1e-6) << "looped once";

    // New music takes over without a stopMusic call and starts from 0. It does not loop, so 0.4 s
    // outlasts its 0.3 s.
    audio.playMusic(shortClip, false);
    EXPECT_EQ(audio.musicPosition(), 0.0);
    advance(0.4, 24);
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(NullAudioBackendTest, ReleasedClipsAndUnknownHandlesAreIgnoredSafely) {
    audio.play(voice, shortClip);
    audio.releaseClip(shortClip);
    EXPECT_FALSE(audio.isPlaying(voice));
    audio.play(voice, shortClip);  // gone: nothing happens
    EXPECT_FALSE(audio.isPlaying(voice));
    // No voice was created under 999, so both calls must do nothing.
    audio.play(999, longClip);
    audio.playOneShot(999, longClip, 1.0f);
    audio.destroyVoice(voice);
    audio.stop(voice);
    EXPECT_FALSE(audio.isPlaying(voice));
    // If this step were added, the clock would become NaN and stay so, because NaN plus any number
    // is NaN. No other update has run here, so the clock must still read 0.
    audio.update(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(audio.clock(), 0.0);
}

// Uses its own backend instead of the fixture, whose two ready-made clips would upset the count at
// the end.
TEST(NullAudioBackendFileTest, LoadsTheLengthFromTheFileAndRefusesBadOnes) {
    test::AudioFiles files;
    NullAudioBackend audio;
    const ClipLoadResult ok = audio.loadClip(files.wav("a.wav", 0.5), "sounds/a.wav");
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_DOUBLE_EQ(ok.seconds, 0.5);
    EXPECT_EQ(audio.clipName(ok.clip), "sounds/a.wav");

    const std::string bad = files.raw("bad.wav", "not audio at all");
    const ClipLoadResult refused = audio.loadClip(bad, "sounds/bad.wav");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, bad + ": not a WAV or Ogg Vorbis file");
    // The refused file leaves no entry behind, so only the first clip is counted.
    EXPECT_EQ(audio.clipCount(), 1u);
}

// Handle 0 is what a failed load or a voice never made leaves behind; passing it on is the caller's bug.
TEST_F(NullAudioBackendTest, HandleZeroStopsADebugBuild) {
    // Stale and unknown handles are ignored, but zero must trip the assertion. In each call the
    // other handle is valid, so the zero is the only cause.
    LEAPRUN_EXPECT_ASSERT(audio.play(0, shortClip), "0 is neither");
    LEAPRUN_EXPECT_ASSERT(audio.play(voice, 0), "0 is neither");
    LEAPRUN_EXPECT_ASSERT(audio.playOneShot(voice, 0, 1.0f), "0 is neither");
}

}  // namespace
}  // namespace leaprun
