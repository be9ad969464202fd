#pragma once
// A platform that gives way: a moment after the player first stands on it, it falls under gravity,
// then reappears where it was placed. Its physics body is kinematic in the level data, so it holds
// still until then.
#include "objects/player_stand_on.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace leaprun {

class FallingPlatformOnStand final : public Behaviour, public IPlayerStandOn {
public:
    float delay = 1;             ///< s from the first stand-on until the drop
    float respawnAfterTime = 4;  ///< s of falling before it is put back
    bool isWorking = false;      ///< a drop sequence is running
    Ref<Rigidbody> m_rig;        ///< runtime: the object's own body
    Vec3 originalPos{};          ///< runtime: world position at the first frame
    Vec3 originalRot{};          ///< runtime: world rotation at the first frame, Euler degrees

    template <class V>
    void visit(V& v) {
        v("delay", delay);
        v("respawnAfterTime", respawnAfterTime);
        v.runtime("isWorking", isWorking);
        v.runtime("m_rig", m_rig);
        v.runtime("originalPos", originalPos);
        v.runtime("originalRot", originalRot);
    }

    void onStart() override;
    void OnPlayerStandOn() override;

private:
    Task DropCo();
};

}  // namespace leaprun
