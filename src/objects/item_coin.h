#pragma once
// A coin: adds its amount to the stored balance once, then removes itself.
#include "objects/trigger_event.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class ItemCoin final : public TriggerEvent {
public:
    int amount = 1;                // Coins added on collection; added as is, even 0 or negative
    Ref<GameObject> collectedFX;   // optional effect template, copied where the item was
    Asset<SoundClip> sound;
    bool isUsed = false;           // a second contact can come in the frame the item is destroyed

    template <class V>
    void visit(V& v) {
        v("amount", amount);
        v("collectedFX", collectedFX);
        v("sound", sound);
        v.runtime("isUsed", isUsed);
    }

    void OnContactPlayer() override;
};

}  // namespace leaprun
