/*
 * Raises the bool isWorked on an animator found among its children and plays its sound when Action
 * is called, and lowers the bool again on the player-reborn event, to which it listens only
 * between onEnable and onDisable.
 */
#include "objects/the_spring.h"

#include "level/sound_manager.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(TheSpring);

void TheSpring::messages(MessageTable<TheSpring>& m) {
    m("Action", &TheSpring::Action);
    m("OnPlayerReborn", &TheSpring::OnPlayerReborn);
}

void TheSpring::onStart() { anim = gameObject()->getComponentInChildren<Animator>(); }

void TheSpring::onEnable() { reborn_ = GameManager::playerRebornEvent.add(this, &TheSpring::OnPlayerReborn); }

void TheSpring::onDisable() { GameManager::playerRebornEvent.reset(reborn_); }

void TheSpring::Action() {
    if (Animator* a = anim.get()) a->setBool("isWorked", true);
    SoundManager::PlaySfx(sound);
}

void TheSpring::OnPlayerReborn() {
    if (Animator* a = anim.get()) a->setBool("isWorked", false);
}

}  // namespace leaprun
