#include "level/menu_ask_save_me.h"

#include "host/ad_manager.h"
#include "level/game_manager.h"
#include "level/global_value.h"
#include "level/menu_manager.h"
#include "level/scene_loading.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(Menu_AskSaveMe);

namespace {
bool usable(const Ref<UiButton>& button) {
    const UiButton* b = button.get();
    return b && b->interactable;
}
}  // namespace

void Menu_AskSaveMe::messages(MessageTable<Menu_AskSaveMe>& m) {
    m("SaveByHeart", &Menu_AskSaveMe::SaveByHeart);
    m("WatchVideoAd", &Menu_AskSaveMe::WatchVideoAd);
    m("Close", &Menu_AskSaveMe::Close);
}

void Menu_AskSaveMe::onEnable() {
    if (UiButton* heart = btnSaveByHeart.get()) heart->interactable = GlobalValue::SavedLive() > 0;
    const GameManager* game = GameManager::Instance.get();
    if (!game) return;
    if (game->isTestLevel) {
        Continue();
        return;
    }
    if (usable(btnSaveByHeart) || usable(btnWatchVideoAd)) countdown_ = startRoutine(StartCountingDown());
    else Close();
}

// Deactivation stops the routine anyway; the handle is let go with it.
void Menu_AskSaveMe::onDisable() { stopCountingDown(); }

// On real time read afresh each frame, so a pause (time scale 0) or a long frame cannot stretch it.
Task Menu_AskSaveMe::StartCountingDown() {
    const double start = time().realTime;
    for (double elapsed = 0; elapsed < timer; elapsed = time().realTime - start) {
        if (UiText* text = timerTxt.get()) text->text = std::to_string(timer - static_cast<int>(elapsed));
        co_await nextFrame();
    }
    countdown_ = {};
    Close();
}

void Menu_AskSaveMe::stopCountingDown() {
    if (countdown_) stopRoutine(countdown_);
    countdown_ = {};
}

void Menu_AskSaveMe::SaveByHeart() {
    stopCountingDown();
    SoundManager::Click();
    GlobalValue::SavedLive(GlobalValue::SavedLive() - 1);
    Continue();
}

// A failed or cancelled video leaves the popup open with no countdown and its buttons as they were.
void Menu_AskSaveMe::WatchVideoAd() {
    stopCountingDown();
    SoundManager::Click();
    ADManager* ads = ADManager::instance();
    if (!ads) {
        Log::info("Menu_AskSaveMe: no ADManager, video skipped");
        return;
    }
    // A second report of the same video, after this offer has closed, must not bring the character
    // back to the checkpoint in the middle of the next run.
    ads->showVideo(whileAlive(this, [](Menu_AskSaveMe& popup) {
                       if (popup.gameObject()->activeInHierarchy()) popup.Continue();
                   }),
                   nullptr);
}

void Menu_AskSaveMe::Close() {
    GlobalValue::levelPlaying = -1;
    loadLevelFlowScene(world(), kHomeScene, "Menu_AskSaveMe");
}

void Menu_AskSaveMe::Continue() {
    if (MenuManager* menu = MenuManager::Instance.get()) menu->Continue();
    else Log::info("Menu_AskSaveMe: no MenuManager, Continue skipped");
}

}  // namespace leaprun
