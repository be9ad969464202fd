#include "frontend/shop_item_ui.h"

#include <charconv>
#include <cmath>

#include "host/ad_manager.h"
#include "level/global_value.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(ShopItemUI);

namespace {
void setText(const Ref<UiText>& widget, const std::string& text) {
    if (UiText* t = widget.get(); t && t->text != text) t->text = text;
}

// 100 reads "100", 2.5 reads "2.5": the fewest digits that give the price back.
std::string shortest(float value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}
}  // namespace

void ShopItemUI::messages(MessageTable<ShopItemUI>& m) { m("Buy", &ShopItemUI::Buy); }

void ShopItemUI::onUpdate() { UpdateStatus(); }

void ShopItemUI::UpdateStatus() {
    switch (itemType) {
        case ITEM_TYPE::watchVideo: setText(priceTxt, "FREE"); break;
        case ITEM_TYPE::buyLive: setText(priceTxt, shortest(price)); break;
        case ITEM_TYPE::none: return;
    }
    setText(rewardedTxt, "+" + std::to_string(rewarded));
}

void ShopItemUI::Buy() {
    switch (itemType) {
        case ITEM_TYPE::buyLive: buyLives(); break;
        case ITEM_TYPE::watchVideo: watchVideo(); break;
        case ITEM_TYPE::none: break;
    }
}

void ShopItemUI::buyLives() {
    const int coins = GlobalValue::SavedCoins();
    if (!std::isfinite(price) || price > static_cast<float>(coins)) return;
    // The price's fraction is not charged: 99.5 costs 99.
    GlobalValue::SavedCoins(coins - static_cast<int>(price));
    GlobalValue::SavedLive(GlobalValue::SavedLive() + rewarded);
    SoundManager::PlaySfx(soundRewarded);
}

// The free item pays its coins only for a video watched to the end.
void ShopItemUI::watchVideo() {
    ADManager* ads = ADManager::instance();
    if (!ads) {
        Log::info("ShopItemUI: no ADManager, video skipped");
        return;
    }
    awaitingVideo_ = true;
    ads->showVideo(whileAlive(this, [](ShopItemUI& item) { item.AdsManager_AdResult(true); }),
                   whileAlive(this, [](ShopItemUI& item) { item.AdsManager_AdResult(false); }));
}

void ShopItemUI::AdsManager_AdResult(bool isSuccess) {
    // The ad manager keeps its callbacks until the next video, so a repeated report must not pay twice.
    if (!awaitingVideo_) return;
    awaitingVideo_ = false;
    if (!isSuccess) return;
    GlobalValue::SavedCoins(GlobalValue::SavedCoins() + rewarded);
    SoundManager::PlaySfx(soundRewarded);
    UpdateStatus();
}

}  // namespace leaprun
