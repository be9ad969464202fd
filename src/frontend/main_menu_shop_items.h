#pragma once
// A quick-buy control for a life: takes its price in coins and gives one life per purchase.
#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class MainMenuShopItems final : public Behaviour {
public:
    int livePrice = 0;
    Asset<SoundClip> boughtSound;
    float boughtSoundVolume = 0.5f;
    Ref<UiText> livePriceTxt;
    Ref<UiText> livesTxt;  // kept for content that names it

    template <class V>
    void visit(V& v) {
        v("livePrice", livePrice);
        v("boughtSound", boughtSound);
        v("boughtSoundVolume", boughtSoundVolume);
        v("livePriceTxt", livePriceTxt);
        v("livesTxt", livesTxt);
    }
    static void messages(MessageTable<MainMenuShopItems>& m);

    void onStart() override;

    void BuyLive();
};

}  // namespace leaprun
