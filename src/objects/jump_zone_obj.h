#pragma once
// A zone in which the player may jump once in mid-air. The player tells it when it enters and leaves
// (and whether it jumped out); the zone shows itself active, can reveal a marker the first time, and
// plays its launch effect.
#include "platform/animation/animator.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/look/mesh_renderer.h"

namespace leaprun {

class JumpZoneObj final : public Behaviour {
public:
    Color inActiveColor{0, 0, 0, 0};  ///< surface colour while the player is not inside
    Color activeColor{0, 0, 0, 0};    ///< surface colour while the player is inside
    bool slowMotion = false;          ///< entering slows the game (the player's side)
    Ref<GameObject> activeHelperObj;  ///< hidden at the first frame, shown at the first activation
    Asset<SoundClip> sound;           ///< played when the player jumps out
    Ref<MeshRenderer> meshRenderer;   ///< runtime: the surface whose colour switches
    Ref<Animator> anim;               ///< runtime: trigger parameter "work"

    template <class V>
    void visit(V& v) {
        v("inActiveColor", inActiveColor);
        v("activeColor", activeColor);
        v("slowMotion", slowMotion);
        v("activeHelperObj", activeHelperObj);
        v("sound", sound);
        v.runtime("meshRenderer", meshRenderer);
        v.runtime("anim", anim);
    }
    static void messages(MessageTable<JumpZoneObj>& m);

    void onStart() override;

    void SetState(bool active);
    void SetStateJump();
};

}  // namespace leaprun
