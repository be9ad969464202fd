#pragma once
// One of a level's three stars. A star collected in an earlier run of the same numbered level is
// removed at the first frame and shown on the menu's slot; collecting it records it for the level.
#include "objects/trigger_event.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class ItemStar final : public TriggerEvent {
public:
    int ID = 1;                    // which star of the level: 1, 2 or 3
    Asset<SoundClip> sound;
    Ref<GameObject> collectedFX;   // optional effect template, copied where the star was
    bool isCollected = false;

    template <class V>
    void visit(V& v) {
        v("ID", ID);
        v("sound", sound);
        v("collectedFX", collectedFX);
        v.runtime("isCollected", isCollected);
    }

    void onStart() override;
    void OnContactPlayer() override;

private:
    void CheckCollected();
};

}  // namespace leaprun
