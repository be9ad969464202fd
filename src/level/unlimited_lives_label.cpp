/*
 * Settles once, at start, which of two objects stays visible, by deactivating either this label or
 * the counter; a scene without a game manager is treated as an ordinary level.
 */
#include "level/unlimited_lives_label.h"

#include "level/game_manager.h"
#include "localization/language_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(UnlimitedLivesLabel);

void UnlimitedLivesLabel::onStart() {
    const GameManager* game = GameManager::Instance.get();
    const bool english = LanguageManager::getLanguageType() != LanguageManager::kChinese;
    if (!game || !game->isTestLevel || !english) {
        gameObject()->setActive(false);
        return;
    }
    if (GameObject* shown = counter.get()) shown->setActive(false);
    else Log::error(str("UnlimitedLivesLabel on ", gameObject()->name(), ": no counter set"));
}

}  // namespace leaprun
