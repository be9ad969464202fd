#include "platform/audio/sound_clip.h"

#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "platform/audio/null_audio_backend.h"

namespace leaprun {
namespace {

TEST(SoundClipTest, LoadsWithItsLengthAndReleasesItsHandle) {
    test::AudioFiles files;
    auto backend = std::make_shared<NullAudioBackend>();
    std::string error;
    auto clip = SoundClip::load(backend, "sounds/jump.wav", files.wav("jump.wav", 0.2), &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "sounds/jump.wav");
    EXPECT_DOUBLE_EQ(clip->seconds(), 0.2);
    EXPECT_EQ(backend->clipName(clip->handle()), "sounds/jump.wav");
    EXPECT_EQ(clip->backend(), backend);
    clip.reset();
    EXPECT_EQ(backend->clipCount(), 0u);
}

TEST(SoundClipTest, FailsWithTheBackendsReason) {
    test::AudioFiles files;
    auto backend = std::make_shared<NullAudioBackend>();
    std::string error;
    const std::string path = files.raw("bad.wav", "");
    EXPECT_EQ(SoundClip::load(backend, "sounds/bad.wav", path, &error), nullptr);
    EXPECT_EQ(error, path + ": file is empty");
    EXPECT_EQ(SoundClip::load(nullptr, "sounds/bad.wav", path, &error), nullptr);
    EXPECT_NE(error.find("no audio backend"), std::string::npos);
}

TEST(SoundClipTest, OutlivesItsBackendHarmlessly) {
    test::AudioFiles files;
    auto backend = std::make_shared<NullAudioBackend>();
    auto clip = SoundClip::load(backend, "sounds/a.wav", files.wav("a.wav", 0.1), nullptr);
    ASSERT_NE(clip, nullptr);
    backend.reset();
    EXPECT_EQ(clip->backend(), nullptr);
    clip.reset();  // must not reach the destroyed backend (the sanitizer build would catch it)
}

}  // namespace
}  // namespace leaprun
