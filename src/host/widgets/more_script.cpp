/*
 * Settles at start whether the button stays, from the manager's build flags, and hands its clicks
 * to the manager.
 */
#include "host/widgets/more_script.h"

#include "host/ad_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(MoreScript);

void MoreScript::messages(MessageTable<MoreScript>& m) { m("clickMore", &MoreScript::clickMore); }

void MoreScript::onStart() {
    ADManager* ads = ADManager::instance();
    if (!ads) {
        Log::error(str("MoreScript on ", gameObject()->name(), ": no ad manager"));
        return;
    }
    // The APP market also counts as China in isGuoNei, so application builds need the separate
    // isApplication test.
    if (!ads->isGuoNei || !ads->hasMore || ads->isApplication) gameObject()->setActive(false);
}

void MoreScript::clickMore() {
    if (ADManager* ads = ADManager::instance()) ads->more();
}

}  // namespace leaprun
