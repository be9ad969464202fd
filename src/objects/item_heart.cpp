#include "objects/item_heart.h"

#include "level/global_value.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(ItemHeart);

void ItemHeart::OnContactPlayer() {
    if (isUsed) return;
    isUsed = true;
    GlobalValue::SavedLive(GlobalValue::SavedLive() + amount);
    if (GameObject* fx = collectedFX.get()) world().instantiate(fx, position(), Quat::identity());
    SoundManager::PlaySfx(sound);
    world().destroy(gameObject());
}

}  // namespace leaprun
