/*
 * Sells lives against the stored coin balance; the price label is written once at the start, and
 * each purchase reads the balance afresh.
 */
#include "frontend/main_menu_shop_items.h"

#include <string>

#include "level/global_value.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(MainMenuShopItems);

void MainMenuShopItems::messages(MessageTable<MainMenuShopItems>& m) { m("BuyLive", &MainMenuShopItems::BuyLive); }

void MainMenuShopItems::onStart() {
    if (UiText* text = livePriceTxt.get()) text->text = std::to_string(livePrice);
}

void MainMenuShopItems::BuyLive() {
    const int coins = GlobalValue::SavedCoins();
    // Too few coins end the press without a sound or a change; with 100 coins and a price of 100
    // the purchase leaves 0.
    if (coins < livePrice) return;
    GlobalValue::SavedCoins(coins - livePrice);
    // Money taken must buy something: one life a purchase, as the button says.
    GlobalValue::SavedLive(GlobalValue::SavedLive() + 1);
    SoundManager::PlaySfx(boughtSound, boughtSoundVolume);
}

}  // namespace leaprun
