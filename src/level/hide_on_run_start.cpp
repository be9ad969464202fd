/*
 * Switches its object off once gameState has left Waiting; without a GameManager the object stays
 * as it is.
 */
#include "level/hide_on_run_start.h"

#include "level/game_manager.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(HideOnRunStart);

void HideOnRunStart::hideIfRunning() {
    const GameManager* game = GameManager::Instance.get();
    if (game && game->gameState != GameState::Waiting) gameObject()->setActive(false);
}

}  // namespace leaprun
