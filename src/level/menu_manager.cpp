#include "level/menu_manager.h"

#include "host/ad_manager.h"
#include "level/game_manager.h"
#include "level/global_value.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(MenuManager);

namespace {
void show(const Ref<GameObject>& panel, bool visible) {
    if (GameObject* o = panel.get()) o->setActive(visible);
}
}  // namespace

void MenuManager::messages(MessageTable<MenuManager>& m) {
    m("CollectStar", &MenuManager::CollectStar);
    m("ShowAskForContinue", &MenuManager::ShowAskForContinue);
    m("GameOver", &MenuManager::GameOver);
    m("Finish", &MenuManager::Finish);
    m("Continue", &MenuManager::Continue);
    m("FinishCo", &MenuManager::FinishCo);
    m("GameOverCo", &MenuManager::GameOverCo);
    m("ShowAskForContinueCo", &MenuManager::ShowAskForContinueCo);
}

void MenuManager::onCreate() { Instance = this; }

void MenuManager::CollectStar(int ID) {
    switch (ID) {
    case 1: isCollectStar1 = true; break;
    case 2: isCollectStar2 = true; break;
    case 3: isCollectStar3 = true; break;
    default: break;
    }
}

void MenuManager::ShowAskForContinue() { invoke("ShowAskForContinueCo", 1); }
void MenuManager::GameOver() { invoke("GameOverCo", 1); }
void MenuManager::Finish() { invoke("FinishCo", 2); }

void MenuManager::FinishCo() { showEndPanel(finish); }
void MenuManager::GameOverCo() { showEndPanel(gameOver); }

void MenuManager::showEndPanel(const Ref<GameObject>& panel) {
    // The finish unlocks the next level before this runs, so the newest level offers it too.
    GameManager* game = GameManager::Instance.get();
    const bool offerNext = !(game && game->isTestLevel) && GlobalValue::levelPlaying < GlobalValue::LevelHighest();
    for (const Ref<GameObject>& button : butNext) show(button, offerNext);
    show(uI, false);
    show(panel, true);
    if (ADManager* ads = ADManager::instance()) ads->showInsertDelay(1);
    else Log::info("MenuManager: no ADManager, interstitial skipped");
}

void MenuManager::ShowAskForContinueCo() {
    show(uI, false);
    show(askForContinue, true);
}

void MenuManager::Continue() {
    show(uI, true);
    show(askForContinue, false);
    if (GameManager* game = GameManager::Instance.get()) game->Continue();
    else Log::info("MenuManager: no GameManager, Continue skipped");
}

}  // namespace leaprun
