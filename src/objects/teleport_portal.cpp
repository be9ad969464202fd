/*
 * Moves the player by an offset from the portal on contact, then plays a sound; without a player
 * it does neither.
 */
#include "objects/teleport_portal.h"

#include "level/game_manager.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(TeleportPortal);

void TeleportPortal::OnContactPlayer() {
    GameManager* gm = GameManager::Instance.get();
    PlayerController* player = gm ? gm->Player() : nullptr;
    if (!player) return;
    const Vec3 p = position();
    // Counted from the portal, not the player: a portal at x 5 with offset 3 sends to x 8. The
    // portal's z is used.
    player->TeleportTo({p.x + localNextPoint.x, p.y + localNextPoint.y, p.z});
    SoundManager::PlaySfx(sound);
}

}  // namespace leaprun
