#pragma once
// A small level with the shipped level interface, for the in-level menu and the continue popup: the
// start scene's ad manager on a recording host, then the level (a floor, a death zone 6 units ahead of
// the spawn, a finish further on). Every scene load builds that level again under the name asked for,
// so restarts, next levels and home are real scene switches.
#include <string>

#include "host/ad_manager.h"
#include "level/level_fixture.h"
#include "level/menu_ask_save_me.h"
#include "level/menu_manager.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui_button.h"

namespace leaprun::test {

struct LevelOptions {
    bool finish = true;
    bool testLevel = false;
};

class MenuFixture : public LevelFixture {
protected:
    static constexpr const char* kUi = "Level UI/Canvas/";

    // Builds each scene by name: "Start" holds the ad manager, "HomeScene" is empty, anything else is
    // the fixture level.
    struct Scenes final : SceneSource {
        MenuFixture* fixture = nullptr;
        std::vector<std::string> built;
        std::vector<GameObject*> build(World& world, const std::string& name) override {
            built.push_back(name);
            return fixture->loader.buildFromText(world, fixture->sceneText(name), "scenes/" + name + ".json");
        }
    };

    MenuFixture() {
        loader.loadProject(world);
        scenes.fixture = this;
        world.setSceneSource(&scenes);
        world.setSceneList({"Start", "Level 1", "Level 2", "Level 3", "Level 12", "Level 13", "HomeScene"});
        world.systemOf<HostBridgeSystem>().setBridge(&host);
        host.setActivityInt("getGGtype", 1);
        world.loadSceneNow("Start");
        frames(1);  // the ad manager's start-up
    }

    std::string sceneText(const std::string& name) const {
        if (name == "Start") return R"({ "objects": [ { "template": "templates/ad_manager.json" } ] })";
        if (name == "HomeScene") return R"({ "objects": [ { "template": "templates/level/sound_manager.json" } ] })";
        std::string text = R"({ "objects": [
            { "template": "templates/level/game_manager.json", "set": { "GameManager.isTestLevel": TEST } },
            { "template": "templates/level/character_holder.json" },
            { "template": "templates/level/sound_manager.json" },
            { "template": "templates/level/level_ui.json", "name": "Level UI" },
            { "name": "Ground", "layer": "Ground", "position": [20, -0.5, 0],
              "components": [ { "type": "BoxCollider", "size": [60, 1, 4] } ] },
            { "name": "Pit", "tag": "Deadzone", "position": [6, 1, 0],
              "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.5, 2, 2] } ] },
            FINISH
            { "name": "Placed", "template": "templates/characters/runner.json", "position": [1, 0, 0] } ] })";
        text.replace(text.find("TEST"), 4, options.testLevel ? "true" : "false");
        const char* finish = R"({ "name": "Finish", "tag": "Finish", "position": [41, 1, 0],
              "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.5, 2, 2] } ] },)";
        text.replace(text.find("FINISH"), 6, options.finish ? finish : "");
        return text;
    }

    // Opens a level as the level select does, with levelPlaying set, by its scene name; then runs its
    // first frame unless told not to.
    void open(int level, LevelOptions o = {}, bool firstFrame = true) {
        options = o;
        GlobalValue::levelPlaying = level;
        world.loadSceneNow(level > 0 ? "Level " + std::to_string(level) : "Level 1");
        if (firstFrame) frames(1);
    }

    GameObject* ui(const std::string& path) const { return world.findPath(kUi + path, true); }
    bool shown(const std::string& path) const {
        GameObject* o = ui(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) const { return ui(path)->getComponent<UiText>()->text; }
    // Presses and releases a button of the interface on the spot, as a tap on it does.
    void click(const std::string& path) {
        UiButton* b = ui(path)->getComponent<UiButton>();
        ASSERT_TRUE(b && b->isActiveAndEnabled()) << path << " is not a live button";
        b->pointerDown(0);
        b->pointerUp(0, true);
    }

    MenuManager& menu() { return *MenuManager::Instance.get(); }
    GameManager& game() { return *GameManager::Instance.get(); }
    ADManager& ads() { return *ADManager::instance(); }
    Menu_AskSaveMe& popup() { return *ui("Continue")->getComponent<Menu_AskSaveMe>(); }

    // Starts the run and lets the character run into the death zone.
    void dieInThePit() {
        world.input().queue({InputEvent::Kind::KeyDown, Key::Return});
        frames(1);
        world.input().queue({InputEvent::Kind::KeyUp, Key::Return});
        for (int i = 0; i < 300 && game().gameState != GameState::GameOver; ++i) frames(1);
        ASSERT_EQ(game().gameState, GameState::GameOver);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    RecordingHostBridge host;
    Scenes scenes;
    LevelOptions options;
};

}  // namespace leaprun::test
