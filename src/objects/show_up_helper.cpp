/*
 * Waits at globalPosA until the player is in range, then steps towards globalPosB frame by frame.
 * onStart must fix both points before any update uses them, and a rebirth returns the object to
 * waiting.
 */
#include "objects/show_up_helper.h"

#include "level/sound_manager.h"
#include "objects/rebirth_copy.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(ShowUpHelper);

void ShowUpHelper::messages(MessageTable<ShowUpHelper>& m) { m("OnPlayerReborn", &ShowUpHelper::OnPlayerReborn); }

void ShowUpHelper::onStart() {
    if (!use) {
        gameObject()->removeComponent(this);
        return;
    }
    const Vec3 placed = position();
    globalPosA = placed + Vec3{localPosA.x, localPosA.y, 0};
    globalPosB = placed + Vec3{localPosB.x, localPosB.y, 0};
    setPosition(globalPosA);
}

void ShowUpHelper::onEnable() { reborn_ = GameManager::playerRebornEvent.add(this, &ShowUpHelper::OnPlayerReborn); }

void ShowUpHelper::onDisable() { GameManager::playerRebornEvent.reset(reborn_); }

void ShowUpHelper::onUpdate() {
    if (isActived) {
        const Vec3 to = globalPosB - position();
        const float step = speed * time().deltaTime;
        // Lands exactly on the goal once the rest fits in one step (0.2 units at speed 10 and 0.02
        // s), so it cannot overshoot, and once there no zero vector is normalized.
        setPosition(to.length() <= step ? globalPosB : position() + to.normalized() * step);
        return;
    }
    GameObject* player = playerObject();
    if (!player) return;
    // Measured from the hidden position, where the object now is.
    const Vec3 apart = player->position() - position();
    if (Vec2{apart.x, apart.y}.length() > detectPlayerDistance) return;
    isActived = true;
    SoundManager::PlaySfx(showupSound);
}

void ShowUpHelper::OnPlayerReborn() {
    isActived = false;
    setPosition(globalPosA);
}

}  // namespace leaprun
