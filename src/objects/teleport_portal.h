#pragma once
// A portal: the player touching it is moved at once to a point beside it (an x-y offset from the
// portal, in the portal's plane), keeping its speed and direction.
#include "objects/trigger_event.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class TeleportPortal final : public TriggerEvent {
public:
    Vec2 localNextPoint{2, 0};  ///< destination as an offset from the portal; z stays the portal's
    Asset<SoundClip> sound;     ///< played after the teleport

    template <class V>
    void visit(V& v) {
        v("localNextPoint", localNextPoint);
        v("sound", sound);
    }

    void OnContactPlayer() override;
};

}  // namespace leaprun
