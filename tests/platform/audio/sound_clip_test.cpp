/*
 * Checks how a SoundClip lives alongside the backends that play it. Loading examines the file and
 * gives either a clip or an error text; the clip gets a handle from a backend when handleIn is
 * first called for it, and gives the same answer on later calls. Destroying the clip releases its
 * handles, and clip and backend may go in either order.
 */
#include "platform/audio/sound_clip.h"

#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"

namespace leaprun {
namespace {

TEST(SoundClipTest, BindsToEachBackendOnceAndReleasesOnDestruction) {
    test::AudioFiles files;
    std::string error;
    auto clip = SoundClip::load(files.wav("jump.wav", 0.2), "sounds/jump.wav", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "sounds/jump.wav");
    EXPECT_DOUBLE_EQ(clip->seconds(), 0.2);

    auto a = std::make_shared<NullAudioBackend>();
    auto b = std::make_shared<NullAudioBackend>();
    const ClipHandle inA = clip->handleIn(a);
    EXPECT_NE(inA, 0u);
    EXPECT_EQ(clip->handleIn(a), inA) << "decoded once per backend";
    EXPECT_NE(clip->handleIn(b), 0u);
    EXPECT_EQ(a->clipCount(), 1u);
    EXPECT_EQ(a->clipName(inA), "sounds/jump.wav");
    // Having no backend is allowed and gives the zero handle.
    EXPECT_EQ(clip->handleIn(nullptr), 0u);

    // Both backends are still alive here, so their counts show that the clip released its entry in
    // each.
    clip.reset();
    EXPECT_EQ(a->clipCount(), 0u);
    EXPECT_EQ(b->clipCount(), 0u);
}

TEST(SoundClipTest, RefusesABadFileAtLoadWithTheFileAndTheReason) {
    test::AudioFiles files;
    std::string error;
    const std::string path = files.raw("bad.wav", "");
    EXPECT_EQ(SoundClip::load(path, "sounds/bad.wav", error), nullptr);
    EXPECT_EQ(error, path + ": file is empty");
}

TEST(SoundClipTest, AFileThatBreaksAfterLoadingIsLoggedOncePerBackend) {
    test::AudioFiles files;
    std::string error;
    const std::string path = files.wav("later.wav", 0.1);
    auto clip = SoundClip::load(path, "sounds/later.wav", error);
    ASSERT_NE(clip, nullptr);
    // Overwrites the file that load has just accepted. Binding reads it again, so the failure
    // appears only in handleIn.
    files.raw("later.wav", "overwritten");
    auto backend = std::make_shared<NullAudioBackend>();
    LogCapture log;
    EXPECT_EQ(clip->handleIn(backend), 0u);
    // The failed attempt is remembered: the second call returns 0 again without another log line.
    EXPECT_EQ(clip->handleIn(backend), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "audio: " + path + ": not a WAV or Ogg Vorbis file");
}

TEST(SoundClipTest, OutlivesItsBackendHarmlessly) {
    test::AudioFiles files;
    std::string error;
    auto clip = SoundClip::load(files.wav("a.wav", 0.1), "sounds/a.wav", error);
    ASSERT_NE(clip, nullptr);
    auto backend = std::make_shared<NullAudioBackend>();
    // Binding first matters, since otherwise the clip would have nothing to release and the test
    // would prove nothing.
    clip->handleIn(backend);
    backend.reset();
    clip.reset();  // must not reach the destroyed backend (the sanitizer build would catch it)
}

}  // namespace
}  // namespace leaprun
