/*
 * Makes the player a child of this object on entering its trigger and detaches it on leaving;
 * other colliders are ignored.
 */
#include "player/parent_helper.h"

#include "level/game_manager.h"
#include "platform/core/component_type.h"
#include "platform/physics/collider.h"

namespace leaprun {

LEAPRUN_COMPONENT(ParentHelper);

namespace {
// Compares object identity, so a collider on a child of the player gives null, as does a missing
// player.
GameObject* playerObjectIs(Collider& other) {
    GameManager* gm = GameManager::Instance.get();
    PlayerController* player = gm ? gm->Player() : nullptr;
    GameObject* object = other.gameObject();
    return player && object == player->gameObject() ? object : nullptr;
}
}  // namespace

void ParentHelper::onTriggerEnter(Collider& other) {
    if (GameObject* player = playerObjectIs(other)) player->setParent(gameObject());
}

void ParentHelper::onTriggerExit(Collider& other) {
    if (GameObject* player = playerObjectIs(other)) player->setParent(nullptr);
}

}  // namespace leaprun
