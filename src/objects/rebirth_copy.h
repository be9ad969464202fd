#pragma once
// What the helpers that start over on the player's rebirth share: their fresh copy, and the player's
// object they react to.
#include "level/game_manager.h"
#include "platform/core/world.h"

namespace leaprun {

// The inactive copy kept for the next rebirth: the object as it is now, at the top level.
inline GameObject* makeRebirthCopy(GameObject& original, Quat rotation) {
    return original.world().instantiateInactive(&original, original.position(), rotation);
}

// Swaps the object for its copy: the copy comes alive and the object goes.
inline void replaceByCopy(GameObject& original, const Ref<GameObject>& copy) {
    if (GameObject* fresh = copy.get()) fresh->setActive(true);
    original.world().destroy(&original);
}

// The current character's object, or null.
inline GameObject* playerObject() {
    GameManager* gm = GameManager::Instance.get();
    PlayerController* player = gm ? gm->Player() : nullptr;
    return player ? player->gameObject() : nullptr;
}

}  // namespace leaprun
