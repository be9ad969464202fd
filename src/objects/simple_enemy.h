#pragma once
// A walking enemy: patrols on its own capsule mover under its own gravity, follows slopes and turns
// back at walls. It walks only while the level is being played. The player decides what a touch
// means (a stomp from above when `canBeKillWhenPlayerJumpOn`, else the player's death); this side
// only supplies the flag and `Kill`, after which the body stays for 2 s, falling, then goes.
#include "level/update_order.h"
#include "platform/animation/animator.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/raycast_hit.h"

namespace leaprun {

class SimpleEnemy final : public Behaviour {
public:
    // Walks before the character's update, so a stomp or a touch is judged where it is this frame.
    static constexpr int kUpdateOrder = update_order::kMovers;

    bool canBeKillWhenPlayerJumpOn = false;  ///< true: a player landing on it kills it and bounces
    float moveSpeed = 2;                     ///< walking speed, units/s (along a slope, not only in x)
    float gravity = -9.8f;                   ///< units/s²
    int horizontalInput = -1;                ///< walking direction, -1 towards -x, +1 towards +x
    LayerMask layerAsGround;                 ///< ground and walls; empty: it falls and never turns
    Asset<SoundClip> soundDie;
    bool isGrounded = false;                 ///< runtime: result of this frame's ground check
    Ref<CapsuleMover> characterController;   ///< runtime: the mover of this object
    Vec2 velocity{};                         ///< runtime: units/s, kept from frame to frame
    bool isDead = false;
    Ref<Animator> anim;                      ///< runtime: the animator of this object
    RaycastHit groundHit;                    ///< runtime: last hit of the ground check

    template <class V>
    void visit(V& v) {
        v("canBeKillWhenPlayerJumpOn", canBeKillWhenPlayerJumpOn);
        v("moveSpeed", moveSpeed);
        v("gravity", gravity);
        v("horizontalInput", horizontalInput);
        v("layerAsGround", layerAsGround);
        v("soundDie", soundDie);
        v.runtime("isGrounded", isGrounded);
        v.runtime("characterController", characterController);
        v.runtime("velocity", velocity);
        v.runtime("isDead", isDead);
        v.runtime("anim", anim);
    }
    static void messages(MessageTable<SimpleEnemy>& m);

    // No guard: a second call plays the sound again and schedules another removal (the first wins).
    void Kill();

    void onStart() override;
    void onUpdate() override;

private:
    void face(float direction);
    void CheckGround();
    bool isWallAHead() const;
    Vec2 slopeVelocity() const;
    bool levelIsPlaying() const;
};

}  // namespace leaprun
