/*
 * Opening shows the button and cover, stops game time and asks for an ad. Closing has to go
 * through ClosePanel, the only place here that sets the time scale back to 1.
 */
#include "host/widgets/start_pop_control.h"

#include "host/ad_manager.h"
#include "level/character_holder.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(StartPopControl);

void StartPopControl::messages(MessageTable<StartPopControl>& m) {
    m("ClosePanel", &StartPopControl::ClosePanel);
    m("HideNative", &StartPopControl::HideNative);
    m("ClickNative", &StartPopControl::ClickNative);
}

// Both references are tested before either is used, so one missing reference leaves both objects
// unchanged.
bool StartPopControl::showBoth(bool shown) {
    if (!moreBtn || !ADCover) {
        Log::error(str("StartPopControl on ", gameObject()->name(), ": moreBtn and ADCover must be set"));
        return false;
    }
    moreBtn->setActive(shown);
    ADCover->setActive(shown);
    return true;
}

void StartPopControl::onEnable() {
    // The pause comes after this check: with a reference unset, the game keeps running and no ad
    // is requested.
    if (!showBoth(true)) return;
    world().setTimeScale(0);
    ADManager* ads = ADManager::instance();
    if (!ads) {
        Log::error(str("StartPopControl on ", gameObject()->name(), ": no ad manager"));
        return;
    }
    // On real time, so the interstitial arrives while the game is paused.
    if (!ADManager::checkIsOppo) ads->showInsertDelay(1);
    else ads->showNativeImage(60, 30, 30, [](const std::string&) { Log::info("展示原生广告"); });
}

void StartPopControl::onFocusChanged(bool focused) {
    // Regaining focus does not bring the two objects back, and the pause lasts until ClosePanel.
    if (!focused) showBoth(false);
}

void StartPopControl::ClosePanel() {
    CharacterHolder::dieTimes = 0;
    gameObject()->setActive(false);
    world().setTimeScale(1);
    HideNative();
}

void StartPopControl::HideNative() {
    if (ADManager* ads = ADManager::instance()) ads->hideNativeImg();
}

void StartPopControl::ClickNative() {
    if (ADManager* ads = ADManager::instance()) ads->nativeImageBtnClicked();
}

}  // namespace leaprun
