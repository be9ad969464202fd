#pragma once
// What the level-flow and level-object tests share: a fresh in-memory preference store made current,
// a deterministic world on the null audio backend (the run-wide statics start over with each world),
// the log captured, and a few generated sound clips.
#include <gtest/gtest.h>

#include <string>

#include "level/character_holder.h"
#include "level/game_manager.h"
#include "level/global_value.h"
#include "level/sound_manager.h"
#include "platform/audio/audio_fixtures.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace leaprun::test {

inline constexpr float kFrame = 1.0f / 60;

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture() {
        PreferenceStore::setCurrent(&prefs);
        world.setFixedFrameTime(kFrame);
        Log::setConsole(false);
    }
    ~LevelFixture() override {
        PreferenceStore::setCurrent(nullptr);
        Log::setConsole(true);
    }

    Asset<SoundClip> clip(const std::string& name, double seconds = 0.2) {
        std::string error;
        Asset<SoundClip> c = SoundClip::load(files.wav(name + ".wav", seconds), "sounds/" + name + ".wav", error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    NullAudioBackend& audio() { return static_cast<NullAudioBackend&>(*AudioSystem::of(world).backend()); }
    std::vector<AudioEvent> audioEvents(AudioEvent::Kind kind) { return audio().events(kind); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }

    PreferenceStore prefs{PreferenceStore::InMemory{}};
    LogCapture log;
    AudioFiles files;
    World world;
};

}  // namespace leaprun::test
