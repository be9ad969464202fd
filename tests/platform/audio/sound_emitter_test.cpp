/*
 * Drives sound emitters in a world whose null audio backend records what it is told, and checks
 * them through those records. The fixture writes two short wav files, loads them as clips and
 * steps the world by a fixed sixtieth of a second, so clip ends and positions can be counted in
 * frames. A test sets emitter fields or calls methods, runs frames, then compares event totals and
 * values with the emitter's own state. The last test leaves emitters out: it loads the generated
 * sounds through the asset store and checks how a broken file is reported.
 */
#include "platform/audio/sound_emitter.h"

#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {
namespace {

using Kind = AudioEvent::Kind;
constexpr float kFrame = 1.0f / 60;

class SoundEmitterTest : public ::testing::Test {
protected:
    // At 60 frames a second blip lasts 18 frames and track 120. The frame counts in the tests are
    // picked to fall before or after those ends.
    SoundEmitterTest() {
        world.setFixedFrameTime(kFrame);
        std::string error;
        blip = SoundClip::load(files.wav("blip.wav", 0.3), "sounds/blip.wav", error);
        track = SoundClip::load(files.wav("track.wav", 2.0), "sounds/track.wav", error);
    }

    // Looks the backend up on every call, so it follows a later setBackend. The static_cast checks
    // nothing and holds only while the world's backend is a NullAudioBackend.
    NullAudioBackend& audio() { return static_cast<NullAudioBackend&>(*AudioSystem::of(world).backend()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    // Totals run from the start of the test, since nothing here clears the events; a second start
    // shows as 2, not as a new 1.
    size_t count(Kind kind) { return audio().events(kind).size(); }

    test::AudioFiles files;
    World world;
    Asset<SoundClip> blip, track;
};

// The jetpack's case: an emitter made on an inactive object, set up after it was added.
TEST_F(SoundEmitterTest, PlayOnActivationFollowsTheObjectsActiveState) {
    GameObject* jetpack = world.createObject("Jetpack");
    jetpack->setActive(false);
    auto* emitter = jetpack->addComponent<SoundEmitter>();
    emitter->clip = track;
    // Volume zero must not be taken for "not playing": the Play event is still expected below.
    emitter->volume = 0;
    emitter->loop = true;
    emitter->playOnActivation = true;
    frames(2);
    EXPECT_EQ(count(Kind::Play), 0u);

    jetpack->setActive(true);
    // No frame runs between setActive and these checks, so the start has to happen inside the
    // activation itself.
    EXPECT_TRUE(emitter->isPlaying);
    ASSERT_EQ(count(Kind::Play), 1u);
    EXPECT_EQ(audio().events(Kind::Play)[0].clip, "sounds/track.wav");
    frames(150);  // 2.5 s: past the clip's end, looping
    EXPECT_TRUE(emitter->isPlaying);

    jetpack->setActive(false);
    EXPECT_FALSE(emitter->isPlaying);
    EXPECT_FALSE(emitter->playing());
    EXPECT_EQ(count(Kind::Stop), 1u);

    // Each activation starts again from the beginning.
    frames(10);
    jetpack->setActive(true);
    EXPECT_EQ(count(Kind::Play), 2u);
    // An event time equal to the current clock shows that the sound started in this very call.
    EXPECT_EQ(audio().events(Kind::Play)[1].time, audio().clock());
}

TEST_F(SoundEmitterTest, PlayOnActivationSetUpOnAnActiveObjectStartsByTheEndOfTheFrame) {
    auto* emitter = world.createObject("Live")->addComponent<SoundEmitter>();
    emitter->clip = blip;
    emitter->playOnActivation = true;
    // The flag was written after the component was added to an active object, so there is no
    // activation left to react to; the next frame has to notice it.
    EXPECT_FALSE(emitter->isPlaying);
    frames(1);
    EXPECT_EQ(count(Kind::Play), 1u);
    // 30 frames are 0.5 s, longer than the 0.3 s clip, so a restart after its end would show up in
    // the count.
    frames(30);
    EXPECT_EQ(count(Kind::Play), 1u) << "once per activation, not once per frame";
}

TEST_F(SoundEmitterTest, IsPlayingEndsWithTheClipAndPlayRestarts) {
    auto* emitter = world.createObject("Speaker")->addComponent<SoundEmitter>();
    emitter->clip = blip;
    frames(1);
    EXPECT_EQ(count(Kind::Play), 0u) << "without playOnActivation nothing starts by itself";
    emitter->play();
    EXPECT_TRUE(emitter->isPlaying);
    frames(15);  // 0.25 s
    EXPECT_TRUE(emitter->isPlaying);
    // 15 + 5 frames make 0.33 s, just past the clip's 0.3 s.
    frames(5);
    EXPECT_FALSE(emitter->isPlaying);
    emitter->play();
    EXPECT_TRUE(emitter->playing());
    emitter->stop();
    EXPECT_FALSE(emitter->playing());
}

TEST_F(SoundEmitterTest, FieldsWrittenDirectlyTakeEffectAndMuteKeepsThePosition) {
    auto* music = world.createObject("Music")->addComponent<SoundEmitter>();
    music->clip = track;
    music->loop = true;
    music->volume = 0.5f;
    music->play();
    frames(30);
    // Plain field writes send nothing by themselves; the frames that follow carry them to the
    // backend.
    music->mute = true;
    frames(30);
    EXPECT_TRUE(music->isPlaying);
    music->mute = false;
    music->volume = 0.0f;
    frames(1);
    const auto mutes = audio().events(Kind::Mute);
    // Two events for 61 frames: mute is reported when it changes, not every frame, with 1 for
    // muted and 0 for unmuted.
    ASSERT_EQ(mutes.size(), 2u);
    EXPECT_EQ(mutes[0].value, 1.0f);
    EXPECT_EQ(mutes[1].value, 0.0f);
    EXPECT_EQ(audio().events(Kind::Volume).back().value, 0.0f);
    // 61 frames since the start, muted or not.
    const VoiceHandle voice = audio().events(Kind::Play)[0].voice;
    // 30 + 30 + 1 frames are about 1.02 s, still inside the 2 s track, so looping has not wrapped
    // the position.
    EXPECT_NEAR(audio().position(voice), 61 * kFrame, 1e-4);
    EXPECT_TRUE(music->isPlaying);
}

TEST_F(SoundEmitterTest, StreamedEmittersShareTheMusicStream) {
    GameObject* home = world.createObject("HomeMusic");
    auto* first = home->addComponent<SoundEmitter>();
    first->streamed = true;
    first->loop = true;
    first->volume = 0.5f;
    first->clip = track;
    first->play();
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_TRUE(first->isPlaying);
    ASSERT_EQ(count(Kind::MusicPlay), 1u);
    EXPECT_FLOAT_EQ(audio().events(Kind::MusicPlay)[0].value, 0.5f);
    EXPECT_EQ(count(Kind::Play), 0u) << "not on a voice";

    first->mute = true;
    frames(60);
    EXPECT_EQ(audio().events(Kind::MusicMute).back().value, 1.0f);
    first->mute = false;
    frames(1);
    // 60 muted frames and 1 unmuted one. The position counts them all.
    EXPECT_NEAR(audio().musicPosition(), 61 * kFrame, 1e-4) << "kept running while muted";

    auto* second = world.createObject("LevelMusic")->addComponent<SoundEmitter>();
    second->streamed = true;
    second->clip = blip;
    second->play();
    frames(1);
    EXPECT_TRUE(second->isPlaying);
    EXPECT_FALSE(first->isPlaying) << "the stream was taken over";
    first->volume = 0.1f;
    frames(1);
    // The second emitter keeps its default volume of 1, so a last value of 0.1 would mean the
    // first one still wrote to the stream.
    EXPECT_FLOAT_EQ(audio().events(Kind::MusicVolume).back().value, 1.0f) << "a former owner leaves it alone";

    second->gameObject()->setActive(false);
    EXPECT_FALSE(audio().isMusicPlaying());
}

TEST_F(SoundEmitterTest, OneShotsOverlapAtVolumeTimesFactorAndOnlyWhileActive) {
    GameObject* object = world.createObject("Fx");
    auto* fx = object->addComponent<SoundEmitter>();
    fx->volume = 0.5f;
    fx->playOneShot(blip, 1.0f);
    fx->playOneShot(blip, 0.5f);
    fx->playOneShot(nullptr, 1.0f);
    const auto shots = audio().events(Kind::OneShot);
    // Three calls but two events: a null clip is ignored. The values are 0.5 * 1.0 and 0.5 * 0.5.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[0].value, 0.5f);
    EXPECT_FLOAT_EQ(shots[1].value, 0.25f);

    object->setActive(false);
    // On an inactive object both kinds of start do nothing, so the totals stay where they were.
    fx->playOneShot(blip, 1.0f);
    fx->play();
    EXPECT_EQ(count(Kind::OneShot), 2u);
    EXPECT_EQ(count(Kind::Play), 0u);

    // Switching the component off silences it too.
    object->setActive(true);
    fx->clip = track;
    fx->play();
    fx->setEnabled(false);
    EXPECT_FALSE(fx->isPlaying);
}

TEST_F(SoundEmitterTest, MovesToANewBackendAndFreesItsVoiceWithTheObject) {
    GameObject* object = world.createObject("Speaker");
    auto* emitter = object->addComponent<SoundEmitter>();
    emitter->clip = blip;
    emitter->volume = 0.25f;
    emitter->play();
    // Holding a shared pointer keeps the first backend alive after it is replaced, so its voices
    // can still be counted.
    auto first = std::static_pointer_cast<NullAudioBackend>(AudioSystem::of(world).backend());
    EXPECT_EQ(first->voiceCount(), 1u);

    auto second = std::make_shared<NullAudioBackend>();
    AudioSystem::of(world).setBackend(second);
    // Playing again releases the voice on the old backend and takes one on the new.
    emitter->play();
    EXPECT_EQ(first->voiceCount(), 0u);
    ASSERT_EQ(second->events(Kind::Play).size(), 1u);
    EXPECT_FLOAT_EQ(second->events(Kind::Play)[0].value, 0.25f) << "settings carried to the new voice";

    world.destroy(object);
    // The voice count is read only after a frame has followed destroy.
    frames(1);
    EXPECT_EQ(second->voiceCount(), 0u);
}

// The generated sounds, found through the asset store as content names them.
TEST(SoundAssetTest, GeneratedSoundsLoadByContentPathAndBadFilesAreLocated) {
    Assets::setContentRoot(LEAPRUN_CONTENT_DIR);
    for (const char* name : {"jump", "slide", "footstep", "hit", "die", "coin", "heart", "star", "click", "purchase",
                             "finish", "gameover", "spring", "laser", "warning", "teleport", "showup", "jetpack",
                             "music"}) {
        std::string error;
        const std::string path = std::string("sounds/") + name + ".wav";
        auto clip = Assets::load<SoundClip>(path, error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->name(), path);
        EXPECT_GT(clip->seconds(), 0.02) << name;
    }

    test::AudioFiles files;
    // The content root is one static setting shared by all tests, so it is pointed back at the
    // real content at the end.
    Assets::setContentRoot(files.path(""));
    // The explicit length of 16 is needed because the header holds zero bytes, where a plain C
    // string would end.
    const std::string bad = files.raw("broken.wav", std::string("RIFF\x10\0\0\0WAVEjunk", 16));
    std::string error;
    EXPECT_EQ(Assets::load<SoundClip>("broken.wav", error), nullptr);
    EXPECT_NE(error.find("broken.wav: "), std::string::npos) << error;
    EXPECT_NE(error.find("no format chunk"), std::string::npos) << error;
    Assets::setContentRoot(LEAPRUN_CONTENT_DIR);
}

}  // namespace
}  // namespace leaprun
