#pragma once
// Keeps its object tucked away at a hidden offset until the player comes near, then slides it into
// place with a sound; hidden again on every rebirth of the player.
#include "level/game_manager.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class ShowUpHelper final : public Behaviour {
public:
    bool use = true;                  ///< off: the helper removes itself and the object stays put
    Vec2 localPosA{0, -1};            ///< hidden position, an x-y offset from the placed position
    Vec2 localPosB{0, 0};             ///< shown position, an x-y offset from the placed position
    Asset<SoundClip> showupSound;
    float speed = 10;                 ///< units/s towards the shown position
    float detectPlayerDistance = 3;   ///< distance in the x-y plane that sets it off
    bool isActived = false;           ///< runtime: sliding in or in place
    Vec3 globalPosA{};                ///< runtime
    Vec3 globalPosB{};                ///< runtime

    template <class V>
    void visit(V& v) {
        v("use", use);
        v("localPosA", localPosA);
        v("localPosB", localPosB);
        v("showupSound", showupSound);
        v("speed", speed);
        v("detectPlayerDistance", detectPlayerDistance);
        v.runtime("isActived", isActived);
        v.runtime("globalPosA", globalPosA);
        v.runtime("globalPosB", globalPosB);
    }
    static void messages(MessageTable<ShowUpHelper>& m);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void OnPlayerReborn();

private:
    OnPlayerReborn::Token reborn_;
};

}  // namespace leaprun
