// Emitters as content sets them up: clips named by content path, found among the generated sounds.
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sound_emitter.h"
#include "platform/scene/scene_loader.h"

namespace leaprun {
namespace {

using Kind = AudioEvent::Kind;

// Builds scenes from JSON text against the real content directory. The loader and the asset store
// are each given that directory, the store because clips are named by content path.
struct SoundSceneTest : ::testing::Test {
    World world;
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    SoundSceneTest() {
        world.setFixedFrameTime(1.0f / 60);
        Assets::setContentRoot(LEAPRUN_CONTENT_DIR);
    }
    NullAudioBackend& audio() { return static_cast<NullAudioBackend&>(*AudioSystem::of(world).backend()); }
};

TEST_F(SoundSceneTest, ActiveEmittersWithPlayOnActivationStartAsTheSceneLoads) {
    world.adopt(loader.buildFromText(world, R"({"objects": [
        {"name": "Ambience", "components": [{"type": "SoundEmitter", "clip": "sounds/jetpack.wav",
            "volume": 0.5, "loop": true, "playOnActivation": true}]},
        {"name": "Dormant", "active": false, "components": [{"type": "SoundEmitter", "clip": "sounds/coin.wav",
            "playOnActivation": true}]},
        {"name": "Music", "components": [{"type": "SoundEmitter", "clip": "sounds/music.wav", "streamed": true,
            "loop": true, "playOnActivation": true}]}
    ]})", "scenes/Sound.json"));
    // One event from three emitters, before any frame has run: Dormant is inactive, and Music is
    // streamed, so it shows as a MusicPlay event instead.
    const auto plays = audio().events(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "sounds/jetpack.wav");
    EXPECT_FLOAT_EQ(plays[0].value, 0.5f);
    ASSERT_EQ(audio().events(Kind::MusicPlay).size(), 1u);
    EXPECT_EQ(audio().events(Kind::MusicPlay)[0].clip, "sounds/music.wav");

    // 120 frames are 2 s, twice the length of the looping clip.
    for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
    EXPECT_TRUE(world.findPath("Ambience")->getComponent<SoundEmitter>()->isPlaying) << "looping past its 1 s clip";
    world.findPath("Dormant", true)->setActive(true);
    // Activation starts the clip without a frame in between, and back() picks it out from the
    // earlier jetpack start.
    EXPECT_EQ(audio().events(Kind::Play).back().clip, "sounds/coin.wav");
}

TEST_F(SoundSceneTest, AMissingClipIsALocatedContentError) {
    try {
        // The clip name is misspelled on purpose. discardStaged is reached only if the build
        // wrongly succeeds; it disposes of the result before FAIL reports it.
        world.discardStaged(loader.buildFromText(world, R"({"objects": [
            {"name": "A", "components": [{"type": "SoundEmitter", "clip": "sounds/jupm.wav"}]}]})",
                                                 "scenes/Bad.json"));
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        // The message has to name both the scene and the clip path, so that the author of the
        // content can find the entry.
        EXPECT_NE(what.find("scenes/Bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find("sounds/jupm.wav"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace leaprun
