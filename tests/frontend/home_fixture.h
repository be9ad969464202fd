#pragma once
// The shipped home screen on a recording host: the start scene's ad manager, then "HomeScene" as the
// content has it, with small levels "Level 1" to "Level 6" and "Test All Features" to go to (a floor and
// the picked character, so the spawned template can be read back).
#include <string>

#include "frontend/character_switch.h"
#include "frontend/home_character.h"
#include "frontend/home_menu.h"
#include "frontend/main_menu_chracter_choose.h"
#include "frontend/main_menu_level.h"
#include "frontend/shop_item_ui.h"
#include "host/ad_manager.h"
#include "level/level_fixture.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"

namespace leaprun::test {

class HomeFixture : public LevelFixture {
protected:
    struct Scenes final : SceneSource {
        HomeFixture* fixture = nullptr;
        std::vector<GameObject*> build(World& world, const std::string& name) override {
            if (name == "HomeScene") return fixture->loader.build(world, name);
            return fixture->loader.buildFromText(world, fixture->sceneText(name), "scenes/" + name + ".json");
        }
    };

    HomeFixture() {
        loader.loadProject(world);
        scenes.fixture = this;
        world.setSceneSource(&scenes);
        world.setSceneList({"Start", "HomeScene", "Level 1", "Level 2", "Level 3", "Level 4", "Level 5", "Level 6",
                            "Test All Features"});
        world.systemOf<HostBridgeSystem>().setBridge(&host);
        host.setActivityInt("getGGtype", 1);
        world.loadSceneNow("Start");
        frames(1);  // the ad manager's start-up
    }

    virtual std::string sceneText(const std::string& name) const {
        if (name == "Start") return R"({ "objects": [ { "template": "templates/ad_manager.json" } ] })";
        std::string text = R"({ "objects": [
            { "template": "templates/level/game_manager.json", "set": { "GameManager.isTestLevel": TEST } },
            { "template": "templates/level/character_holder.json" },
            { "template": "templates/level/sound_manager.json" },
            { "name": "Ground", "layer": "Ground", "position": [20, -0.5, 0],
              "components": [ { "type": "BoxCollider", "size": [60, 1, 4] } ] },
            { "name": "Placed", "template": "templates/characters/runner.json", "position": [1, 0, 0] } ] })";
        text.replace(text.find("TEST"), 4, name == "Test All Features" ? "true" : "false");
        return text;
    }

    // Opens the home screen and runs its first frame.
    void openHome() {
        world.loadSceneNow("HomeScene");
        frames(1);
    }

    GameObject* ui(const std::string& path) const { return world.findPath("Canvas/" + path, true); }
    bool shown(const std::string& path) const {
        GameObject* o = ui(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) const { return ui(path)->getComponent<UiText>()->text; }
    UiButton& button(const std::string& path) const { return *ui(path)->getComponent<UiButton>(); }
    // A tap on a button of the interface: press and release on it.
    void click(const std::string& path) {
        GameObject* o = ui(path);
        ASSERT_TRUE(o) << path;
        UiButton* b = o->getComponent<UiButton>();
        ASSERT_TRUE(b && b->isActiveAndEnabled()) << path << " is not a live button";
        b->pointerDown(0);
        b->pointerUp(0, true);
    }
    void key(Key k) {
        world.input().queue({InputEvent::Kind::KeyDown, k});
        frames(1);
        world.input().queue({InputEvent::Kind::KeyUp, k});
        frames(1);
    }
    void hostSays(const char* message) {
        host.post("ADManager", message);
        frames(1);
    }
    // Runs frames until the scene `name` is active, or 10 frames pass.
    void waitForScene(const std::string& name) {
        for (int i = 0; i < 10 && world.activeSceneName() != name; ++i) frames(1);
    }
    // One-shots heard of a clip, by its content path ("sounds/click.wav").
    size_t heard(const std::string& clip) {
        size_t n = 0;
        for (const AudioEvent& e : audioEvents(AudioEvent::Kind::OneShot)) n += e.clip == clip;
        return n;
    }
    size_t clicks() { return heard("sounds/click.wav"); }

    HomeMenu& home() { return *HomeMenu::Instance.get(); }
    ADManager& ads() { return *ADManager::instance(); }

    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    RecordingHostBridge host;
    Scenes scenes;
};

}  // namespace leaprun::test
