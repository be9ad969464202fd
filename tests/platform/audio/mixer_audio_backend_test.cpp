// The real SDL2_mixer path on SDL's dummy device: no sound card, but it still mixes in real time, so
// clips start, run and end as they would on a phone.
#include "platform/audio/mixer_audio_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "audio_fixtures.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"

namespace leaprun {
namespace {

using namespace std::chrono_literals;

// Waits for a condition the mixer thread brings about; generous, since a loaded machine runs late.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 3000ms) {
    // The steady clock does not jump when the system time is changed, so the limit holds.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    // The last sleep may run past the limit on a busy machine, so the condition gets one more look
    // before the wait counts as failed.
    return condition();
}

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // ctest sets it; a direct run gets it here
        std::string why;
        // A failed open returns null and leaves its reason in why. The fatal assertion then keeps
        // the test body from running with a null mixer.
        mixer = MixerAudioBackend::open(&why);
        ASSERT_NE(mixer, nullptr) << why;
    }

    ClipHandle load(const std::string& path) {
        const ClipLoadResult r = mixer->loadClip(path, path);
        // ASSERT_TRUE would not compile here, because it returns without a value; a failed load is
        // reported and the handle is still returned.
        EXPECT_TRUE(r.ok()) << r.error;
        return r.clip;
    }

    // Declared before the mixer and therefore destroyed after it, so the sound files stay on disk
    // until the mixer has gone.
    test::AudioFiles files;
    std::unique_ptr<MixerAudioBackend> mixer;
};

TEST_F(MixerAudioBackendTest, ClipPlaysThenEndsAndPlaysAgainFromTheStart) {
    const ClipHandle clip = load(files.wav("blip.wav", 0.1));
    const VoiceHandle voice = mixer->createVoice();
    mixer->play(voice, clip);
    EXPECT_TRUE(mixer->isPlaying(voice));
    EXPECT_TRUE(eventually([&] { return !mixer->isPlaying(voice); }));
    // No stop or rewind is needed between plays: the voice ended by itself and play starts it
    // afresh. The stop below must take effect at once, since nothing waits for it.
    mixer->play(voice, clip);
    EXPECT_TRUE(mixer->isPlaying(voice));
    mixer->stop(voice);
    EXPECT_FALSE(mixer->isPlaying(voice));
}

TEST_F(MixerAudioBackendTest, LoopingVoiceOutlastsItsClipAndStopsAtTheEndOfAPassWhenReleased) {
    const ClipHandle clip = load(files.wav("loop.wav", 0.05));
    const VoiceHandle voice = mixer->createVoice();
    mixer->setLoop(voice, true);
    mixer->setVolume(voice, 0.3f);
    mixer->play(voice, clip);
    std::this_thread::sleep_for(200ms);  // four passes
    EXPECT_TRUE(mixer->isPlaying(voice));

    // Muting keeps the channel running.
    mixer->setMute(voice, true);
    // Two more passes of the 0.05 s clip, so a voice that ended instead of going silent would be
    // noticed.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(mixer->isPlaying(voice));
    mixer->setMute(voice, false);

    // Clearing the loop during playback lets the current pass run out, which takes at most 0.05 s
    // of sound. The 1000 ms limit leaves room for buffering and a slow machine.
    mixer->setLoop(voice, false);
    EXPECT_TRUE(eventually([&] { return !mixer->isPlaying(voice); }, 1000ms));
}

TEST_F(MixerAudioBackendTest, OneShotsOverlapOnTheirOwnChannels) {
    const ClipHandle clip = load(files.wav("shot.wav", 0.5));
    const VoiceHandle voice = mixer->createVoice();
    for (int i = 0; i < 3; ++i) mixer->playOneShot(voice, clip, 0.5f);
    // The count is read straight after the calls, well inside the 0.5 s that each shot lasts.
    EXPECT_EQ(mixer->channelsPlaying(), 3);
    // One-shots belong to the voice but do not count as its own clip, so isPlaying stays false,
    // yet stop silences them all.
    EXPECT_FALSE(mixer->isPlaying(voice));
    mixer->stop(voice);
    EXPECT_EQ(mixer->channelsPlaying(), 0);
}

TEST_F(MixerAudioBackendTest, RunsOutOfChannelsOnlyAfterGrowingTheirNumber) {
    const ClipHandle clip = load(files.wav("many.wav", 3.0));
    const VoiceHandle voice = mixer->createVoice();
    LogCapture log;
    // At 3 s each, the first sounds should still be running when the last is requested. With 256
    // channels as the ceiling, 44 of the 300 requests find none free, and together they may log
    // only one line.
    for (int i = 0; i < 300; ++i) mixer->playOneShot(voice, clip, 0.1f);
    EXPECT_EQ(mixer->channelsPlaying(), 256);
    EXPECT_EQ(log.lines().size(), 1u) << "the overflow warns once, not per sound";
}

TEST_F(MixerAudioBackendTest, DecodesOggAndRefusesBadFilesWithTheReason) {
    const ClipLoadResult ogg = mixer->loadClip(files.ogg("tune.ogg", 0.3), "sounds/tune.ogg");
    ASSERT_TRUE(ogg.ok()) << ogg.error;
    EXPECT_NEAR(ogg.seconds, 0.3, 1e-9);
    const VoiceHandle voice = mixer->createVoice();
    mixer->play(voice, ogg.clip);
    EXPECT_TRUE(mixer->isPlaying(voice));

    // The contents begin with the Ogg marker, so the name and the first four bytes both look right
    // and the refusal must come from what follows.
    const std::string bad = files.raw("bad.ogg", "OggS but nothing else of use in this file at all");
    const ClipLoadResult refused = mixer->loadClip(bad, "sounds/bad.ogg");
    EXPECT_FALSE(refused.ok());
    // The error starts with the path on disk, not with the name passed as second argument.
    EXPECT_EQ(refused.error.rfind(bad + ": ", 0), 0u) << refused.error;
}

TEST_F(MixerAudioBackendTest, MusicAdvancesWhileMuted) {
    const ClipHandle track = load(files.wav("music.wav", 3.0));
    mixer->playMusic(track, true);
    EXPECT_TRUE(mixer->isMusicPlaying());
    mixer->setMusicMute(true);
    // Reaching 0.3 s while muted shows that the position keeps moving. It is fatal on failure
    // because the checks after unmuting rely on it.
    ASSERT_TRUE(eventually([&] { return mixer->musicPosition() >= 0.3; }));
    mixer->setMusicMute(false);
    EXPECT_TRUE(mixer->isMusicPlaying());
    // Unmuting must not restart the track. The clip lasts 3 s, so the loop is far from wrapping
    // back below 0.3.
    EXPECT_GE(mixer->musicPosition(), 0.3);
    mixer->stopMusic();
    EXPECT_FALSE(mixer->isMusicPlaying());
}

TEST_F(MixerAudioBackendTest, ReleasingAPlayingClipSilencesIt) {
    const ClipHandle clip = load(files.wav("long.wav", 2.0));
    const VoiceHandle voice = mixer->createVoice();
    mixer->play(voice, clip);
    mixer->playOneShot(voice, clip, 1.0f);
    mixer->playMusic(clip, false);
    // The clip is in use in three ways here, as the voice's own clip, as a one-shot and as music,
    // and releasing it must end all three before the call returns.
    mixer->releaseClip(clip);
    EXPECT_FALSE(mixer->isPlaying(voice));
    EXPECT_FALSE(mixer->isMusicPlaying());
    EXPECT_EQ(mixer->channelsPlaying(), 0);
    mixer->play(voice, clip);  // a stale handle does nothing
    EXPECT_FALSE(mixer->isPlaying(voice));
}

TEST_F(MixerAudioBackendTest, OnlyOneMixerOpensAtATime) {
    std::string why;
    // The fixture's mixer is still open, so this second attempt must yield null and say why.
    EXPECT_EQ(MixerAudioBackend::open(&why), nullptr);
    EXPECT_NE(why.find("already open"), std::string::npos);
}

// No device at all: the game carries on silently and says so once.
TEST(AudioOpenTest, FallsBackToTheNullBackendWithOneLogLine) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied now because later setenv calls may change the storage getenv points to. Afterwards
    // saved is only tested for null.
    const std::string restore = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    // Auto turns a missing device into the null backend and an Info line, while asking for Mixer
    // outright gives null and an Error line. That makes the two log lines checked below, in this
    // order.
    const std::shared_ptr<AudioBackend> fallback = AudioSystem::open(AudioBackendChoice::Auto);
    EXPECT_EQ(AudioSystem::open(AudioBackendChoice::Mixer), nullptr);

    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->name(), "null");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_TRUE(log.lines()[0].text.starts_with("audio: no audio")) << log.lines()[0].text;
    EXPECT_EQ(log.lines()[1].level, LogLevel::Error);

    // With a device, Auto takes it.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::shared_ptr<AudioBackend> device = AudioSystem::open(AudioBackendChoice::Auto);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name(), "mixer");
    EXPECT_EQ(AudioSystem::open(AudioBackendChoice::Null)->name(), "null");
    // Puts the variable back as it was found, unset included, because SetUp fills it only when
    // absent and would keep a leftover value.
    if (saved) {
        ::setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
}  // namespace leaprun
