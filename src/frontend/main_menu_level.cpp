/*
 * Turns an object's name into a level number and sets up the button for it once, at the start. A
 * bad name or a level without a scene hides the whole button; otherwise the highest open level
 * decides between the locked and the open look. A press stores the number in GlobalValue and lets
 * HomeMenu do the loading.
 */
#include "frontend/main_menu_level.h"

#include <charconv>

#include "frontend/home_menu.h"
#include "level/global_value.h"
#include "level/scene_loading.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"

namespace leaprun {

LEAPRUN_COMPONENT(MainMenu_Level);

namespace {
void show(const Ref<GameObject>& o, bool visible) {
    if (GameObject* g = o.get()) g->setActive(visible);
}
}  // namespace

void MainMenu_Level::messages(MessageTable<MainMenu_Level>& m) { m("LoadScene", &MainMenu_Level::LoadScene); }

void MainMenu_Level::onStart() {
    const std::string& name = gameObject()->name();
    // The whole name must be a number: "12" passes, "12a" stops at the "a" and an empty name gives
    // an error.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), levelNumber);
    if (error != std::errc() || end != name.data() + name.size()) {
        Log::error(str(gameObject()->path(), ": a level button must be named by its number (under a LevelManagerUI); hidden"));
        gameObject()->setActive(false);
        return;
    }
    // A tile for a level that has no scene would lead nowhere.
    if (!sceneExists(world(), levelSceneName(levelNumber))) {
        gameObject()->setActive(false);
        return;
    }
    // Set before the lock check, because a locked button returns early and keeps this background.
    show(backgroundNormal, true);
    show(backgroundInActive, false);
    const int highest = GlobalValue::LevelHighest();
    // With a highest level of 5, buttons 6 and up are locked, 5 gets the standout background and 1
    // to 4 the normal one.
    if (levelNumber > highest) {
        if (UiText* text = TextLevel.get()) text->gameObject()->setActive(false);
        show(starGroup, false);
        show(Locked, true);
        setInteractable(false);
        return;
    }
    if (UiText* text = TextLevel.get()) text->text = std::to_string(levelNumber);
    show(Locked, false);
    show(star1, GlobalValue::IsScrollLevelAte(1, levelNumber));
    show(star2, GlobalValue::IsScrollLevelAte(2, levelNumber));
    show(star3, GlobalValue::IsScrollLevelAte(3, levelNumber));
    show(starGroup, true);
    show(backgroundNormal, levelNumber != highest);
    show(backgroundInActive, levelNumber == highest);
    setInteractable(true);
}

void MainMenu_Level::setInteractable(bool interactable) const {
    if (UiButton* button = gameObject()->getComponent<UiButton>()) button->interactable = interactable;
}

void MainMenu_Level::LoadScene() {
    // Must come before LoadLevel, which builds the scene name from levelPlaying.
    GlobalValue::levelPlaying = levelNumber;
    if (HomeMenu* home = HomeMenu::Instance.get()) home->LoadLevel();
    else Log::info("MainMenu_Level: no HomeMenu, level not loaded");
}

}  // namespace leaprun
