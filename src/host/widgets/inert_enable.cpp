/*
 * Each activation raises one count shared by these objects, then asks the manager for an
 * interstitial, at once or after a short wait.
 */
#include "host/widgets/inert_enable.h"

#include "host/ad_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"

namespace leaprun {

LEAPRUN_COMPONENT(InertEnable);
LEAPRUN_STATIC_FIELD(InertEnable, intime);

void InertEnable::onEnable() {
    // Counted before the test: with startAdtime 3, the first two activations ask for nothing and
    // the third does.
    ++intime;
    if (isdelay) startRoutine(afterDelay());
    else askForInterstitial();
}

Task InertEnable::afterDelay() {
    // The test reads intime after the wait, so activations made meanwhile count too.
    co_await seconds(0.01f);
    askForInterstitial();
}

void InertEnable::askForInterstitial() {
    Log::info(str(gameObject()->name(), "==onenable", intime));
    ADManager* ads = ADManager::instance();
    if (!ads) {
        Log::error(str("InertEnable on ", gameObject()->name(), ": no ad manager"));
        return;
    }
    // The ad type and the cooldown still decide whether the host is asked.
    if (intime >= ads->startAdtime) ads->showInsert();
}

}  // namespace leaprun
