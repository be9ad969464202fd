/*
 * Drives a level through gameState. Creation swaps the placed character for the picked template,
 * PlayGame starts the run, and GameOver or FinishGame records the outcome and hands over to the
 * MenuManager. Continue goes back to Waiting with a new character at checkPoint. Both spawns get
 * their template from spawnTemplate, and Player() finds the current character again when the
 * cached one is gone.
 */
#include "level/game_manager.h"

#include "level/character_holder.h"
#include "level/global_value.h"
#include "level/menu_manager.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(GameManager);
LEAPRUN_STATIC_RESET(GameManager, Instance);
LEAPRUN_STATIC_RESET(GameManager, playerRebornEvent);

namespace {

// Creation hooks run object by object while a scene is adopted, so objects later in the file are not
// active in the hierarchy yet; what counts here is whether they will be.
bool activeByFlags(const GameObject* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf() || o->isDestroying()) return false;
    return true;
}

template <class T>
T* findInScene(World& world) {
    T* found = nullptr;
    world.forEachObject(true, [&](GameObject* o) {
        if (activeByFlags(o)) found = o->getComponent<T>();
        // The walk has to end at the first hit: the next active object without a T would set found
        // back to null.
        return found == nullptr;
    });
    return found;
}

MenuManager* menu(const char* operation) {
    MenuManager* m = MenuManager::Instance.get();
    if (!m) Log::info(str("GameManager: no MenuManager, ", operation, " skipped"));
    return m;
}

}  // namespace

void GameManager::messages(MessageTable<GameManager>& m) {
    m("PlayGame", &GameManager::PlayGame);
    m("GameOver", &GameManager::GameOver);
    m("FinishGame", &GameManager::FinishGame);
    m("Continue", &GameManager::Continue);
}

void GameManager::onCreate() {
    Instance = this;
    PlayerController* placed = findInScene<PlayerController>(world());
    // The copy is made before the placed character is destroyed, because spawnTemplate may need it
    // now and at each later continue.
    if (placed) {
        GameObject* keeper = world().createPrototype("Placed character copy");
        world().copyStaged(placed->gameObject(), keeper);
        placedCharacterCopy = keeper;
    }

    // A holder placed in this same scene may not have run its own onCreate yet, which leaves
    // Instance empty; the scene is searched then.
    CharacterHolder* holder = CharacterHolder::Instance.get();
    if (!holder) holder = findInScene<CharacterHolder>(world());
    if (!holder) return;  // a level opened on its own plays its placed character

    Vec3 position{};
    Quat rotation{};
    if (placed) {
        // Destruction waits for the end of the frame, so the spawn point can still be read after it.
        world().destroy(placed->gameObject());
        position = placed->gameObject()->position();
        rotation = placed->gameObject()->rotation();
    } else {
        Log::warning("GameManager: the level has no placed character; the picked one starts at the origin");
    }
    if (GameObject* original = spawnTemplate(holder, "at level start"))
        playerController = world().instantiate(original, position, rotation)->getComponent<PlayerController>();
}

void GameManager::onStart() { SoundManager::PlayGameMusic(); }

void GameManager::onUpdate() {
    // Waiting is also the state after a continue, so each new run waits for a key as well.
    if (gameState == GameState::Waiting && world().input().anyKeyDown()) PlayGame();
}

void GameManager::onDestroy() {
    if (GameObject* keeper = placedCharacterCopy.get()) world().discardStaged({keeper});
    placedCharacterCopy.reset();
}

PlayerController* GameManager::Player() {
    // The search runs only while the cache is empty. One that finds nothing leaves the cache
    // empty, so the next call searches again.
    if (PlayerController* cached = playerController.get()) return cached;
    playerController = world().findObjectOfType<PlayerController>();
    return playerController.get();
}

void GameManager::PlayGame() {
    gameState = GameState::Playing;
    if (PlayerController* player = Player()) player->Play();
}

// With one life left and forceGameover false the continue offer comes; with no lives, or when
// forced, an ordinary level goes to the game-over panel. A test level gets the offer even when
// forced. Further calls in the GameOver state do nothing.
void GameManager::GameOver(bool forceGameover) {
    if (gameState == GameState::GameOver) return;
    SoundManager* sound = SoundManager::Instance.get();
    if (sound) sound->PauseMusic(true);
    world().setTimeScale(1);  // ends any slow motion
    gameState = GameState::GameOver;
    if (forceGameover && sound) SoundManager::PlaySfx(sound->soundGameover);
    // No life is spent here: the continue offer spends it.
    if (isTestLevel || (!forceGameover && GlobalValue::SavedLive() >= 1)) {
        if (MenuManager* m = menu("ShowAskForContinue")) m->ShowAskForContinue();
    } else {
        if (MenuManager* m = menu("GameOver")) m->GameOver();
    }
}

// Finishing level 5 while LevelHighest is 5 stores 6; finishing level 3 then changes nothing. The
// state check keeps a repeated report from scheduling the panel and playing the sound twice.
void GameManager::FinishGame() {
    if (gameState == GameState::Finish) return;
    gameState = GameState::Finish;
    // Replaying an earlier level, or the special level -1, unlocks nothing.
    if (GlobalValue::levelPlaying >= GlobalValue::LevelHighest()) GlobalValue::LevelHighest(GlobalValue::LevelHighest() + 1);
    if (MenuManager* m = menu("Finish")) m->Finish();
    if (SoundManager* sound = SoundManager::Instance.get()) SoundManager::PlaySfx(sound->soundGamefinish);
}

void GameManager::Continue() {
    // Handlers run before the old character is destroyed and while gameState still has its old
    // value.
    if (!playerRebornEvent.empty()) playerRebornEvent.invoke();
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PauseMusic(false);
    if (PlayerController* player = Player()) world().destroy(player->gameObject());
    if (GameObject* original = spawnTemplate(CharacterHolder::Instance.get(), "at continue"))
        playerController = world().instantiate(original, checkPoint, Quat::identity())->getComponent<PlayerController>();
    // Set even when no template was found and no character was created.
    gameState = GameState::Waiting;
}

void GameManager::SetCheckPoint(Vec3 pos) { checkPoint = pos; }

// Tries the holder's pick first, then the child of the kept copy, and returns null when neither
// exists. Each call with a holder also raises dieTimes, through GetPickedCharacter.
GameObject* GameManager::spawnTemplate(CharacterHolder* holder, const char* when) {
    if (holder) {
        if (GameObject* picked = holder->GetPickedCharacter()) return picked;
    }
    GameObject* keeper = placedCharacterCopy.get();
    GameObject* fallback = keeper && keeper->childCount() > 0 ? keeper->child(0) : nullptr;
    const std::string why = holder ? str("no character template has ChooseCharacterID ", GlobalValue::ChooseCharacterID())
                                   : std::string("no CharacterHolder");
    if (fallback) {
        Log::warning(str("GameManager: ", why, " ", when, "; the level's placed character is used"));
    } else {
        Log::warning(str("GameManager: ", why, " ", when, " and no placed character; no character is created"));
    }
    return fallback;
}

}  // namespace leaprun
