/*
 * Runs the home screen: onCreate puts the panels, time scale and sound switches into their
 * starting state, and the handlers bound in messages() do the rest. Panels open and close through
 * showPanel, which also asks for an advert on opening. Starting a level goes through the shared
 * GlobalValue::levelPlaying, which Play sets before LoadLevel reads it back to find the scene. The
 * ad manager may be absent, so it is checked before each use.
 */
#include "frontend/home_menu.h"

#include <algorithm>

#include "host/ad_manager.h"
#include "level/global_value.h"
#include "level/scene_loading.h"
#include "level/sound_manager.h"
#include "level/sound_switches.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(HomeMenu);
LEAPRUN_STATIC_RESET(HomeMenu, Instance);

namespace {
void show(const Ref<GameObject>& panel, bool visible) {
    // An unset panel is skipped, so a scene may leave one out.
    if (GameObject* o = panel.get()) o->setActive(visible);
}
}  // namespace

void HomeMenu::messages(MessageTable<HomeMenu>& m) {
    m("ShowLevelUI", &HomeMenu::ShowLevelUI);
    m("ShowSettings", &HomeMenu::ShowSettings);
    m("ShowShop", &HomeMenu::ShowShop);
    m("ShowCharacters", &HomeMenu::ShowCharacters);
    m("Play", &HomeMenu::Play);
    m("LoadLevel", &HomeMenu::LoadLevel);
    m("LoadTestFeatureScene", &HomeMenu::LoadTestFeatureScene);
    m("TurnSound", &HomeMenu::TurnSound);
    m("TurnMusic", &HomeMenu::TurnMusic);
    m("Exit", &HomeMenu::Exit);
}

void HomeMenu::onCreate() {
    Instance = this;
    show(UI, true);
    show(LevelUI, false);
    show(LoadingUI, false);
    show(SettingsUI, false);
    show(ShopUI, false);
    show(CharactersUI, false);
    // A level left while paused, or while a popup held it, comes home running.
    world().setTimeScale(1);
    showSwitches();
    applySwitchVolumes();
}

void HomeMenu::onStart() { SoundManager::PlayGameMusic(); }

void HomeMenu::ShowLevelUI(bool open) { showPanel(LevelUI, open); }
void HomeMenu::ShowSettings(bool open) { showPanel(SettingsUI, open); }
void HomeMenu::ShowShop(bool open) { showPanel(ShopUI, open); }
void HomeMenu::ShowCharacters(bool open) { showPanel(CharactersUI, open); }

void HomeMenu::Play() {
    // No level past the length of the scene list can have a scene, however high the stored value.
    const int last = std::min(GlobalValue::LevelHighest(), static_cast<int>(world().sceneList().size()));
    // Walks down from the highest open level to the first that has a scene: with 5 open and no
    // scene for 5 or 4, level 3 is played. A highest level below 1 skips the loop and ends at the
    // error.
    for (int level = last; level >= 1; --level) {
        if (!sceneExists(world(), levelSceneName(level))) continue;
        SoundManager::Click();
        GlobalValue::levelPlaying = level;
        LoadLevel();
        return;
    }
    Log::error("HomeMenu: no open level has a scene; nothing to play");
}

void HomeMenu::showPanel(const Ref<GameObject>& panel, bool open) {
    SoundManager::Click();
    show(panel, open);
    if (!open) return;
    if (ADManager* ads = ADManager::instance()) ads->showInsertDelay(1);
    else Log::info("HomeMenu: no ADManager, interstitial skipped");
}

void HomeMenu::LoadLevel() {
    const std::string scene = levelSceneName(GlobalValue::levelPlaying);
    // The level buttons are offered only for levels that exist; this guards a call from anywhere else.
    if (!sceneExists(world(), scene)) {
        Log::error(str("HomeMenu: no scene \"", scene, "\" in the scene list; staying home"));
        return;
    }
    // The loading panel goes up only once the scene is known to exist, since the early return
    // above has nothing to take it down again.
    show(LoadingUI, true);
    world().loadScene(scene, true);
}

void HomeMenu::LoadTestFeatureScene() {
    ADManager* ads = ADManager::instance();
    if (!ads) {
        Log::info("HomeMenu: no ADManager, video skipped");
        return;
    }
    // The load waits in the callback: levelPlaying and the loading panel stay as they are until it
    // runs. It reaches the menu through `home`, the reference it is handed, and captures nothing
    // itself.
    ads->showVideo(whileAlive(this,
                              [](HomeMenu& home) {
                                  GlobalValue::levelPlaying = -1;
                                  show(home.LoadingUI, true);
                                  home.world().loadScene(kTestFeatureScene, true);
                              }),
                   nullptr);
}

void HomeMenu::TurnSound() {
    // Flip first, then redraw, or the icons would go on showing the old state.
    flipSoundSwitch();
    showSwitches();
    SoundManager::Click();
}

void HomeMenu::TurnMusic() {
    flipMusicSwitch();
    showSwitches();
    SoundManager::Click();
}

void HomeMenu::showSwitches() const {
    showSwitchIcons({soundImage, musicImage, soundImageOn, soundImageOff, musicImageOn, musicImageOff});
}

void HomeMenu::Exit() {
    if (ADManager* ads = ADManager::instance()) ads->exitGame();
    else Log::info("HomeMenu: no ADManager, exit skipped");
}

}  // namespace leaprun
