#pragma once
// Runs one level: puts the picked character in place of the placed one, waits for the first touch,
// and turns the outcomes the character reports (death, finish) into the menus' panels, unlocking the
// next level on a finish. A continue announces the rebirth to the level objects and creates a new
// character at the checkpoint.
#include "level/game_state.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref_field.h"
#include "player/player_controller.h"

namespace leaprun {

class CharacterHolder;

// Handlers take no arguments; level objects add one when activated and remove it when deactivated.
using OnPlayerReborn = Event<>;

class GameManager final : public Behaviour {
public:
    bool isTestLevel = false;  // designer-set: a continue after every death, whatever the lives
    static inline Ref<GameManager> Instance;
    GameState gameState = GameState::Waiting;
    Ref<PlayerController> playerController;  // cache behind Player()
    // Static, so shared by every level; handlers guarded by their objects drop out with them.
    static inline OnPlayerReborn playerRebornEvent;
    Vec3 checkPoint{};
    // An inactive copy of the character placed in the level (a template of this world), spawned when
    // no holder or no template can provide the picked character.
    Ref<GameObject> placedCharacterCopy;

    template <class V>
    void visit(V& v) {
        v("isTestLevel", isTestLevel);
        v.runtime("gameState", gameState);
        v.runtime("playerController", playerController);
        v.runtime("checkPoint", checkPoint);
    }
    static void messages(MessageTable<GameManager>& m);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // The current character, or null when the scene holds none.
    PlayerController* Player();

    void PlayGame();
    // The character died; forceGameover skips the continue offer and plays the game-over sound.
    void GameOver(bool forceGameover);
    void FinishGame();
    // A new character at the checkpoint, back in Waiting.
    void Continue();
    void SetCheckPoint(Vec3 pos);

private:
    GameObject* spawnTemplate(CharacterHolder* holder, const char* when);
};

}  // namespace leaprun
