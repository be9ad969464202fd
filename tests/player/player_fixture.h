#pragma once
// What the player tests share: the shipped project (layers, the character templates, the generated
// sounds) on a deterministic 60 fps world with the null audio backend and an in-memory preference store,
// the course fixture loaded (or another fixture scene named by its path under tests/), and helpers to
// place boxes and shipped templates and to drive the character.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/game_manager.h"
#include "level/global_value.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"
#include "player/player_controller.h"

namespace leaprun::test {

inline constexpr float kFrame = 1.0f / 60;

// A scripted run in the runner's input format, replayed in process: each event is queued before the
// first frame at which the elapsed time (frames run x frame time) has reached it.
struct ScriptedEvent {
    double time;
    InputEvent event;
};

inline std::vector<ScriptedEvent> readScript(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<ScriptedEvent> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        double t;
        std::string kind;
        words >> t >> kind;
        InputEvent e;
        if (kind == "tap" || kind == "pointer-down") {
            words >> e.position.x >> e.position.y;
            e.kind = InputEvent::Kind::PointerDown;
            out.push_back({t, e});
            if (kind == "tap") {
                e.kind = InputEvent::Kind::PointerUp;
                out.push_back({t + 1.0 / 60, e});
            }
            continue;
        }
        std::string keyName;
        words >> keyName;
        e.kind = kind == "key-down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.key = keyFromName(keyName).value_or(Key::Unknown);
        EXPECT_NE(e.key, Key::Unknown) << line;
        out.push_back({t, e});
    }
    return out;
}

class PlayerFixture : public ::testing::Test {
protected:
    explicit PlayerFixture(const std::string& fixture = "course") {
        PreferenceStore::setCurrent(&prefs);
        world.setFixedFrameTime(kFrame);
        Log::setConsole(false);
        loader.loadProject(world);
        if (fixture.empty()) return;  // the test loads a scene of the project itself
        const std::string relative = fixture.find('/') == std::string::npos ? "player/fixtures/" + fixture : fixture;
        std::string file = std::string(LEAPRUN_TEST_DIR) + "/" + relative + ".json";
        world.adopt(loader.buildFromText(world, readContentFile(file), file));
    }
    ~PlayerFixture() override {
        PreferenceStore::setCurrent(nullptr);
        Log::setConsole(true);
    }

    PlayerController& player() {
        PlayerController* p = world.findObjectOfType<PlayerController>();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    CapsuleMover& mover() { return *player().characterController.get(); }
    GameManager& manager() { return *GameManager::Instance.get(); }

    // A static box whose faces lie exactly at min and max.
    GameObject* box(const char* name, const char* layer, Vec3 min, Vec3 max, const char* tag = "",
                    bool trigger = false) {
        GameObject* o = world.createObject(name);
        o->setLayer(Layers::nameToLayer(layer));
        o->setTag(tag);
        o->setPosition((min + max) * 0.5f);
        auto* c = o->addComponent<BoxCollider>();
        c->size = max - min;
        c->isTrigger = trigger;
        c->refresh();
        return o;
    }

    // A copy of a shipped template, live at once.
    GameObject* place(const std::string& templatePath, Vec3 at, Quat rotation = Quat::identity()) {
        return world.instantiate(loader.loadTemplate(world, templatePath), at, rotation);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    void key(Key k, bool down) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.key = k;
        world.input().queue(e);
    }
    // A key tap of one frame; Return starts play without being one of the character's keys.
    void tap(Key k = Key::Return) {
        key(k, true);
        frames(1);
        key(k, false);
    }
    // Lets the character settle on the floor, then starts play.
    void settleAndPlay(int settleFrames = 10) {
        frames(settleFrames);
        tap();
    }

    NullAudioBackend& audio() { return static_cast<NullAudioBackend&>(*AudioSystem::of(world).backend()); }
    int oneShots(const std::string& clip) {
        int n = 0;
        for (const AudioEvent& e : audio().events(AudioEvent::Kind::OneShot))
            if (e.clip == clip) ++n;
        return n;
    }

    PreferenceStore prefs{PreferenceStore::InMemory{}};
    LogCapture log;
    World world;
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
};

}  // namespace leaprun::test
