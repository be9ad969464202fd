/*
 * Sets its own removal time at start and flies on each frame until that time or a contact with the
 * player, whichever comes first.
 */
#include "objects/simple_flying_enemy.h"

#include "level/game_manager.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(SimpleFlyingEnemy);

void SimpleFlyingEnemy::onStart() {
    SoundManager::PlaySfx(showUpSound);
    world().destroy(gameObject(), liveTime);
}

void SimpleFlyingEnemy::onUpdate() {
    GameObject* o = gameObject();
    // The forward axis is read anew each frame, so turning the object would bend its path.
    o->setPosition(o->position() + o->forward() * (speed * time().deltaTime));
}

void SimpleFlyingEnemy::OnContactPlayer() {
    GameManager* game = GameManager::Instance.get();
    // Only the death needs a player; the sound, effect and removal below happen without one.
    if (PlayerController* player = game ? game->Player() : nullptr) player->Die();
    else Log::info("SimpleFlyingEnemy: no player, Die skipped");
    SoundManager::PlaySfx(destroySound);
    if (GameObject* fx = destroyFX.get()) world().instantiate(fx, position(), Quat::identity());
    world().destroy(gameObject());
}

}  // namespace leaprun
