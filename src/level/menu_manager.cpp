/*
 * Runs a level's HUD, panels and scene changes. The game manager reports outcomes through
 * ShowAskForContinue, GameOver and Finish, and each schedules its Co method, so the panel comes
 * after a delay. onUpdate refreshes the HUD from the stored values and from the player's place
 * between startPos and finishPos, both taken in onStart. Continue goes the other way, from the
 * menu back to the game manager.
 */
#include "level/menu_manager.h"

#include <algorithm>

#include "host/ad_manager.h"
#include "level/character_holder.h"
#include "level/game_manager.h"
#include "level/global_value.h"
#include "level/scene_loading.h"
#include "level/sound_manager.h"
#include "level/sound_switches.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(MenuManager);
LEAPRUN_STATIC_RESET(MenuManager, Instance);

namespace {

void show(const Ref<GameObject>& panel, bool visible) {
    if (GameObject* o = panel.get()) o->setActive(visible);
}

// Reads the panel's own switch, not its parents'; an unset panel counts as not shown.
bool shown(const Ref<GameObject>& panel) {
    const GameObject* o = panel.get();
    return o && o->activeSelf();
}

// updateHud comes through here every frame, so a text is assigned only when it differs.
void setTexts(const std::vector<Ref<UiText>>& texts, const std::string& text) {
    for (const Ref<UiText>& t : texts)
        if (UiText* widget = t.get(); widget && widget->text != text) widget->text = text;
}

void askForInterstitial() {
    if (ADManager* ads = ADManager::instance()) ads->showInsertDelay(1);
    else Log::info("MenuManager: no ADManager, interstitial skipped");
}

bool isTestLevel() {
    const GameManager* game = GameManager::Instance.get();
    return game && game->isTestLevel;
}

}  // namespace

// invoke names its targets by string, so the names in those calls have to match the entries here.
void MenuManager::messages(MessageTable<MenuManager>& m) {
    m("CollectStar", &MenuManager::CollectStar);
    m("ShowAskForContinue", &MenuManager::ShowAskForContinue);
    m("GameOver", &MenuManager::GameOver);
    m("Finish", &MenuManager::Finish);
    m("Continue", &MenuManager::Continue);
    m("Restart", &MenuManager::Restart);
    m("NextLevel", &MenuManager::NextLevel);
    m("Home", &MenuManager::Home);
    m("Pause", &MenuManager::Pause);
    m("TurnSound", &MenuManager::TurnSound);
    m("TurnMusic", &MenuManager::TurnMusic);
    m("showStartPopUp", &MenuManager::showStartPopUp);
    m("FinishCo", &MenuManager::FinishCo);
    m("GameOverCo", &MenuManager::GameOverCo);
    m("ShowAskForContinueCo", &MenuManager::ShowAskForContinueCo);
    m("showDiePopup", &MenuManager::showDiePopup);
}

void MenuManager::onCreate() { Instance = this; }

// The flags remember what was collected, so the tint is applied again whenever the menu is
// enabled.
void MenuManager::onEnable() {
    if (isCollectStar1) tintStar(star1);
    if (isCollectStar2) tintStar(star2);
    if (isCollectStar3) tintStar(star3);
}

void MenuManager::onStart() {
    // The finish, start and die popups keep the state the level gives them.
    show(uI, true);
    show(gameOver, false);
    show(pauseUI, false);
    show(askForContinue, false);
    show(LoadingUI, false);
    invoke("showStartPopUp", 0.2f);
    // Restart does not undo the time scale of 0 that Pause sets, so a level reloaded from the
    // pause panel would otherwise stand still. Other scales are left alone.
    if (world().timeScale() == 0) world().setTimeScale(1);
    if (GameManager* game = GameManager::Instance.get())
        if (PlayerController* player = game->Player()) startPos = player->position().x;
    if (GameObject* flag = world().findWithTag("Finish")) finishPos = flag->position().x;
    else Log::error("NO FINISH POINT ON SCENE!");
    setTexts(txtLevels, GlobalValue::levelPlaying == -1 ? std::string("极限挑战") : "关卡 " + std::to_string(GlobalValue::levelPlaying));
    showSwitches();
    applySwitchVolumes();
}

void MenuManager::onUpdate() {
    updateHud();
    // The pause action (Escape, a controller's Start or Back) opens the pause panel and closes it again.
    if (world().input().actionPressed(InputAction::Pause)) pauseFromDevice();
}

// A phone game pauses itself when the app goes to the background in the middle of a run.
void MenuManager::onFocusChanged(bool focused) {
    const GameManager* game = GameManager::Instance.get();
    // The pauseUI check keeps a second loss of focus from calling Pause again, which would ask for
    // another interstitial.
    if (!focused && game && game->gameState == GameState::Playing && !shown(pauseUI)) Pause(true);
}

void MenuManager::pauseFromDevice() {
    if (shown(pauseUI)) {
        Pause(false);
        return;
    }
    // Only over the running level: the outcome panels and a scene load have their own way on.
    const GameManager* game = GameManager::Instance.get();
    // A scene without a GameManager counts as in play, so it can still be paused.
    const bool inPlay = !game || game->gameState == GameState::Waiting || game->gameState == GameState::Playing;
    if (inPlay && !shown(LoadingUI)) Pause(true);
}

void MenuManager::updateHud() {
    setTexts(txtStars, "x" + std::to_string(GlobalValue::SavedCoins()));
    setTexts(txtLives, isTestLevel() ? std::string("关卡") : "x" + std::to_string(GlobalValue::SavedLive()));
    if (UiSlider* slider = progressSlider.get()) {
        GameManager* game = GameManager::Instance.get();
        PlayerController* player = game ? game->Player() : nullptr;
        if (player) {
            // With startPos 10 and finishPos 110, a player at 35 gives 25 / 100 = 0.25. Places
            // before the start or past the finish clamp to 0 and 1, and a span of 0 gives 0
            // instead of a division by zero.
            const float span = finishPos - startPos;
            const float progress = span == 0 ? 0 : (player->position().x - startPos) / span;
            slider->setValue(std::clamp(progress, 0.0f, 1.0f));
        }
    }
    // Once per placement count of 3; closing the popup sets the count back.
    if (CharacterHolder::dieTimes == 3) {
        invoke("showDiePopup", 0.5f);
        // Moving the count on to 4 keeps the following frames from scheduling the popup again.
        CharacterHolder::dieTimes = 4;
    }
}

void MenuManager::CollectStar(int ID) {
    switch (ID) {
        case 1: tintStar(star1); isCollectStar1 = true; break;
        case 2: tintStar(star2); isCollectStar2 = true; break;
        case 3: tintStar(star3); isCollectStar3 = true; break;
        default: break;
    }
}

void MenuManager::tintStar(const Ref<UiImage>& slot) const {
    if (UiImage* image = slot.get()) image->color = collectColor;
}

void MenuManager::ShowAskForContinue() { invoke("ShowAskForContinueCo", 1); }
void MenuManager::GameOver() { invoke("GameOverCo", 1); }
void MenuManager::Finish() { invoke("FinishCo", 2); }

void MenuManager::FinishCo() { showEndPanel(finish); }
void MenuManager::GameOverCo() { showEndPanel(gameOver); }

// Finish and game over share this, so dying on level 3 while LevelHighest is 5 offers the next
// level too if its scene exists; dying on level 5 does not.
void MenuManager::showEndPanel(const Ref<GameObject>& panel) {
    const bool offerNext = offersNextLevel();
    for (const Ref<GameObject>& button : butNext) show(button, offerNext);
    show(uI, false);
    show(panel, true);
    askForInterstitial();
}

// The finish unlocks the next level before its panel comes, so the newest level offers it too. A level
// with no scene after it (the last one) offers none: the button would lead nowhere.
bool MenuManager::offersNextLevel() const {
    // After level 5 is finished for the first time LevelHighest is 6, so this test passes and the
    // scene check for level 6 decides.
    if (isTestLevel() || GlobalValue::levelPlaying >= GlobalValue::LevelHighest()) return false;
    return sceneExists(world(), levelSceneName(GlobalValue::levelPlaying + 1));
}

void MenuManager::ShowAskForContinueCo() {
    show(uI, false);
    show(askForContinue, true);
}

// No life is spent here: the save-me popup takes it before calling when a heart is used.
void MenuManager::Continue() {
    show(uI, true);
    show(askForContinue, false);
    if (GameManager* game = GameManager::Instance.get()) game->Continue();
    else Log::info("MenuManager: no GameManager, Continue skipped");
}

// The interstitial is asked for on closing the panel as well as on opening it. Closing sets the
// time scale to 1, whatever it was before the pause.
void MenuManager::Pause(bool pause) {
    askForInterstitial();
    show(pauseUI, pause);
    world().setTimeScale(pause ? 0.0f : 1.0f);
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PauseMusic(pause);
}

// levelPlaying is left alone, so the reloaded level keeps its number and titles.
void MenuManager::Restart() { world().loadScene(world().activeSceneIndex(), false); }

void MenuManager::NextLevel() {
    // The next level reads levelPlaying for its titles when it starts, so the number is raised
    // before the load and put back if the load is refused.
    const int playing = GlobalValue::levelPlaying;
    GlobalValue::levelPlaying = playing + 1;
    if (!loadBehindCover(levelSceneName(GlobalValue::levelPlaying))) GlobalValue::levelPlaying = playing;  // staying
}

void MenuManager::Home() {
    GlobalValue::levelPlaying = -1;
    loadBehindCover(kHomeScene);
}

bool MenuManager::loadBehindCover(const std::string& scene) {
    // The cover goes up before the load is requested and is taken down here only on a refusal, so
    // that the player can go on using the menu.
    show(LoadingUI, true);
    const bool loading = loadLevelFlowScene(world(), scene, "MenuManager");
    if (!loading) show(LoadingUI, false);
    return loading;
}

void MenuManager::TurnSound() {
    // The switch is flipped first, so both the icons and the click that follow work from the new
    // setting.
    flipSoundSwitch();
    showSwitches();
    SoundManager::Click();
}

void MenuManager::TurnMusic() {
    flipMusicSwitch();
    showSwitches();
    SoundManager::Click();
}

void MenuManager::showSwitches() const {
    // The list is matched by position, so its order has to follow what showSwitchIcons expects.
    showSwitchIcons({soundImage, musicImage, soundImageOn, soundImageOff, musicImageOn, musicImageOff});
}

void MenuManager::showStartPopUp() { show(startPopUp, true); }
void MenuManager::showDiePopup() { show(diePopUp, true); }

}  // namespace leaprun
