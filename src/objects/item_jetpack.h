#pragma once
// A jetpack pickup: switches the current character's jetpack on and hides itself. It is only
// deactivated, so something may bring it back.
#include "objects/trigger_event.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class ItemJetpack final : public TriggerEvent {
public:
    Ref<GameObject> collectedFX;   // optional effect template, copied where the item was
    Asset<SoundClip> sound;
    bool isUsed = false;

    template <class V>
    void visit(V& v) {
        v("collectedFX", collectedFX);
        v("sound", sound);
        v.runtime("isUsed", isUsed);
    }

    void OnContactPlayer() override;
};

}  // namespace leaprun
