/*
 * Sorts its object by language at start: Chinese keeps it, another language hides it and its
 * loading panel.
 */
#include "host/widgets/guoneishow.h"

#include "localization/language_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/static_fields.h"

namespace leaprun {

LEAPRUN_COMPONENT(guoneishow);
LEAPRUN_STATIC_FIELD(guoneishow, hasshow);

void guoneishow::onStart() {
    if (LanguageManager::getLanguageType() == LanguageManager::kChinese) {
        gameObject()->setActive(true);
        // An object without a panel leaves hasshow unset, so a later one that has a panel can
        // still show it.
        if (loading && !hasshow) {
            hasshow = true;
            loading->setActive(true);
        }
        return;
    }
    gameObject()->setActive(false);
    if (loading) loading->setActive(false);
}

}  // namespace leaprun
