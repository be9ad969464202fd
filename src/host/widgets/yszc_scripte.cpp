/*
 * Switches its own object off at start unless the ad manager's isGuoNei flag is set, and passes
 * clicks on to that manager's yizc.
 */
#include "host/widgets/yszc_scripte.h"

#include "host/ad_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(YszcScripte);

void YszcScripte::messages(MessageTable<YszcScripte>& m) { m("clickMore", &YszcScripte::clickMore); }

void YszcScripte::onStart() {
    ADManager* ads = ADManager::instance();
    // With no manager the flag cannot be read, so the object stays as the scene has it.
    if (!ads) {
        Log::error(str("YszcScripte on ", gameObject()->name(), ": no ad manager"));
        return;
    }
    if (!ads->isGuoNei) gameObject()->setActive(false);
}

void YszcScripte::clickMore() {
    if (ADManager* ads = ADManager::instance()) ads->yizc();
}

}  // namespace leaprun
