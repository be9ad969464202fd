/*
 * Keeps an inactive copy of the whole object from the start and swaps it in when the rebirth event
 * fires. The copy carries this component too, so it prepares the next spare once it starts.
 */
#include "objects/reset_object_on_player_dead.h"

#include "objects/rebirth_copy.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(ResetObjectOnPlayerDead);

void ResetObjectOnPlayerDead::messages(MessageTable<ResetObjectOnPlayerDead>& m) {
    m("OnPlayerReborn", &ResetObjectOnPlayerDead::OnPlayerReborn);
}

// Passes the present rotation on, so a turned object comes back turned.
void ResetObjectOnPlayerDead::onStart() { cloneObj = makeRebirthCopy(*gameObject(), gameObject()->rotation()); }

void ResetObjectOnPlayerDead::onEnable() {
    reborn_ = GameManager::playerRebornEvent.add(this, &ResetObjectOnPlayerDead::OnPlayerReborn);
}

void ResetObjectOnPlayerDead::onDisable() { GameManager::playerRebornEvent.reset(reborn_); }

void ResetObjectOnPlayerDead::OnPlayerReborn() { replaceByCopy(*gameObject(), cloneObj); }

}  // namespace leaprun
