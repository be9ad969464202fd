#include "objects/item_coin.h"

#include "level/global_value.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(ItemCoin);

void ItemCoin::OnContactPlayer() {
    if (isUsed) return;
    isUsed = true;
    GlobalValue::SavedCoins(GlobalValue::SavedCoins() + amount);
    if (GameObject* fx = collectedFX.get()) world().instantiate(fx, position(), Quat::identity());
    SoundManager::PlaySfx(sound);
    world().destroy(gameObject());
}

}  // namespace leaprun
