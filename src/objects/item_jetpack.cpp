#include "objects/item_jetpack.h"

#include "level/game_manager.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(ItemJetpack);

void ItemJetpack::OnContactPlayer() {
    if (isUsed) return;
    isUsed = true;
    if (GameObject* fx = collectedFX.get()) world().instantiate(fx, position(), Quat::identity());
    SoundManager::PlaySfx(sound);
    GameManager* game = GameManager::Instance.get();
    if (PlayerController* player = game ? game->Player() : nullptr) player->ActiveJetpack(true);
    else Log::info("ItemJetpack: no player, jetpack skipped");
    gameObject()->setActive(false);
}

}  // namespace leaprun
