/*
 * Gives a collected item its effect copy and sound, then removes it.
 */
#include "objects/collect_once.h"

#include "level/sound_manager.h"
#include "platform/core/world.h"

namespace leaprun {

void finishCollect(Component& item, const Ref<GameObject>& collectedFX, const Asset<SoundClip>& sound,
                   AfterCollect after) {
    // The copy takes the item's position but not its rotation; an empty reference skips it.
    if (GameObject* fx = collectedFX.get()) item.world().instantiate(fx, item.position(), Quat::identity());
    SoundManager::PlaySfx(sound);
    if (after == AfterCollect::Destroy) item.world().destroy(item.gameObject());
    else item.gameObject()->setActive(false);
}

}  // namespace leaprun
