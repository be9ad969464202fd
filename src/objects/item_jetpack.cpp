/*
 * Turns a player contact into an active jetpack for the current character.
 */
#include "objects/item_jetpack.h"

#include "level/game_manager.h"
#include "objects/collect_once.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(ItemJetpack);

void ItemJetpack::OnContactPlayer() {
    collectOnce(*this, isUsed, collectedFX, sound, AfterCollect::Deactivate, [] {
        GameManager* game = GameManager::Instance.get();
        // A missing manager or player skips only the jetpack; the item is still used up.
        if (PlayerController* player = game ? game->Player() : nullptr) player->ActiveJetpack(true);
        else Log::info("ItemJetpack: no player, jetpack skipped");
    });
}

}  // namespace leaprun
