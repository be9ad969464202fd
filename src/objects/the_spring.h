#pragma once
// A spring pad: the player landing on it is launched (the player reads pushHeight and jumps); the pad
// plays its sound and shows itself worked until the player is reborn.
#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class TheSpring final : public Behaviour {
public:
    float pushHeight = 5;   ///< height of the jump it gives, units
    Asset<SoundClip> sound;
    Ref<Animator> anim;     ///< runtime: bool parameter "isWorked"

    template <class V>
    void visit(V& v) {
        v("pushHeight", pushHeight);
        v("sound", sound);
        v.runtime("anim", anim);
    }
    static void messages(MessageTable<TheSpring>& m);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

    void Action();
    void OnPlayerReborn();

private:
    OnPlayerReborn::Token reborn_;
};

}  // namespace leaprun
