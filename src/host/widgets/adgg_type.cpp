/*
 * Starts a short routine at each activation and tests the ad type at its end.
 */
#include "host/widgets/adgg_type.h"

#include "host/ad_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(ADGGType);

void ADGGType::onEnable() { startRoutine(hideWithoutAds()); }

Task ADGGType::hideWithoutAds() {
    // ggtype starts at 0 until the first frame brings the host's answer, so a test made at once
    // could hide the object wrongly.
    co_await seconds(0.01f);
    ADManager* ads = ADManager::instance();
    if (!ads) {
        Log::error(str("ADGGType on ", gameObject()->name(), ": no ad manager"));
        co_return;
    }
    if (ads->ggtype == 0) gameObject()->setActive(false);
}

}  // namespace leaprun
