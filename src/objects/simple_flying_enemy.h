#pragma once
// A flying enemy: from its first frame it flies straight along its own forward axis and is gone
// `liveTime` seconds later. Touching its trigger volume kills the player (without the hit sound) and
// removes the enemy in the same frame, leaving its effect where it was.
#include "level/update_order.h"
#include "objects/trigger_event.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class SimpleFlyingEnemy final : public TriggerEvent {
public:
    // Flies before the character's update, like the other level objects that move.
    static constexpr int kUpdateOrder = update_order::kMovers;

    float speed = 1;              ///< units/s along the object's forward axis
    float liveTime = 5;           ///< s from its first frame until it is removed
    Ref<GameObject> destroyFX;    ///< effect template copied where it dies
    Asset<SoundClip> showUpSound;
    Asset<SoundClip> destroySound;

    template <class V>
    void visit(V& v) {
        v("speed", speed);
        v("liveTime", liveTime);
        v("destroyFX", destroyFX);
        v("showUpSound", showUpSound);
        v("destroySound", destroySound);
    }

    void onStart() override;
    void onUpdate() override;
    void OnContactPlayer() override;
};

}  // namespace leaprun
