/*
 * At start the stored day is compared with today's to show or hide btn1. clickbtn opens the panel,
 * open passes the ad manager a callback, and entered, reached only through that callback, hides
 * both buttons and stores the day.
 */
#include "host/widgets/vivo_script.h"

#include "host/ad_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/prefs/preference_store.h"

namespace leaprun {

LEAPRUN_COMPONENT(VivoScript);

void VivoScript::messages(MessageTable<VivoScript>& m) {
    m("clickbtn", &VivoScript::clickbtn);
    m("open", &VivoScript::open);
}

bool VivoScript::needs(const Ref<GameObject>& ref, const char* field) const {
    if (ref) return true;
    Log::error(str("VivoScript on ", gameObject()->name(), ": ", field, " is not set"));
    return false;
}

void VivoScript::onStart() {
    const int today = Clock::today().day;
    const int stored = PreferenceStore::current().getInt(kDayKey, 0);
    Log::info(str("=======recourdday:", stored));
    if (needs(btn1, "btn1")) btn1->setActive(today != stored);
}

void VivoScript::clickbtn() {
    if (needs(gamecenterLayer, "gamecenterLayer")) gamecenterLayer->setActive(true);
}

void VivoScript::open() {
    ADManager* ads = ADManager::instance();
    if (!ads) {
        Log::error(str("VivoScript on ", gameObject()->name(), ": no ad manager"));
        return;
    }
    // The day is stored in the callback and not here, so a request that never reports an entry
    // leaves the button for another try.
    ads->enterVivoGameCenter(whileAlive(this, [](VivoScript& self) { self.entered(); }));
}

void VivoScript::entered() {
    Log::info(" == enter==");
    // Both references are checked before anything changes: with either one unset, nothing is
    // hidden and the day is not stored.
    if (!needs(btn1, "btn1") || !needs(btn2, "btn2")) return;
    btn1->setActive(false);
    btn2->setActive(false);
    if (ADManager* ads = ADManager::instance()) ads->androidToast("恭喜获得奖励");
    PreferenceStore::current().setInt(kDayKey, Clock::today().day);
}

}  // namespace leaprun
