#pragma once
// One row of the shop: lives for coins, or a free reward of coins for watching a rewarded video. Its
// texts are refreshed every frame from its fields.
#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class ShopItemUI final : public Behaviour {
public:
    enum class ITEM_TYPE { none = 0, watchVideo = 1, buyLive = 2 };

    ITEM_TYPE itemType = ITEM_TYPE::none;
    int rewarded = 100;  // lives of a buyLive item, coins of a watchVideo item
    float price = 100;   // coins of a buyLive item
    Ref<GameObject> watchVideocontainer;  // kept for content that names it
    Asset<SoundClip> soundRewarded;
    Ref<UiText> priceTxt;
    Ref<UiText> rewardedTxt;
    Ref<UiText> rewardTimeCountDownTxt;   // kept for content that names it

    template <class V>
    void visit(V& v) {
        v("itemType", itemType);
        v("rewarded", rewarded);
        v("price", price);
        v("watchVideocontainer", watchVideocontainer);
        v("soundRewarded", soundRewarded);
        v("priceTxt", priceTxt);
        v("rewardedTxt", rewardedTxt);
        v("rewardTimeCountDownTxt", rewardTimeCountDownTxt);
    }
    static void messages(MessageTable<ShopItemUI>& m);

    void onUpdate() override;

    void Buy();

private:
    void UpdateStatus();
    void AdsManager_AdResult(bool isSuccess);
    void buyLives();
    void watchVideo();

    bool awaitingVideo_ = false;  // one reward per press, however often the host reports the video
};

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::ShopItemUI::ITEM_TYPE, {"none", leaprun::ShopItemUI::ITEM_TYPE::none},
                   {"watchVideo", leaprun::ShopItemUI::ITEM_TYPE::watchVideo},
                   {"buyLive", leaprun::ShopItemUI::ITEM_TYPE::buyLive});
