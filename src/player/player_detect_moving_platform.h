#pragma once
// Lets the character ride what it lands on: a steep downward contact with a walkable surface anchors
// the character in that object's local space, and each frame the character follows the anchor's
// displacement and the object's turn about the vertical axis. After it leaves, the last displacement
// carries on and fades out.
#include "level/update_order.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/physics/capsule_mover.h"

namespace leaprun {

class PlayerDetectMovingPlatform final : public Behaviour {
public:
    // Carries after the platforms moved and before the character's own ground test and move.
    static constexpr int kUpdateOrder = update_order::kRiders;

    Ref<GameObject> activePlatform;                      ///< what the character stands on, or none
    Ref<CapsuleMover> controller;                        ///< runtime: the mover of this object
    Vec3 moveDirection{};                                ///< runtime: last carry, units per frame
    Vec3 activeGlobalPlatformPoint{};                    ///< runtime: the character's position at the anchor
    Vec3 activeLocalPlatformPoint{};                     ///< runtime: the same in the platform's space
    Quat activeGlobalPlatformRotation{0, 0, 0, 0};       ///< runtime: the character's rotation at the anchor
    Quat activeLocalPlatformRotation{0, 0, 0, 0};        ///< runtime: the same relative to the platform

    template <class V>
    void visit(V& v) {
        v.runtime("activePlatform", activePlatform);
        v.runtime("controller", controller);
        v.runtime("moveDirection", moveDirection);
        v.runtime("activeGlobalPlatformPoint", activeGlobalPlatformPoint);
        v.runtime("activeLocalPlatformPoint", activeLocalPlatformPoint);
        v.runtime("activeGlobalPlatformRotation", activeGlobalPlatformRotation);
        v.runtime("activeLocalPlatformRotation", activeLocalPlatformRotation);
    }

    void onStart() override;
    void onUpdate() override;
    void onMoverHit(const MoverHit& hit) override;

private:
    void UpdateMovingPlatform();
    void carry(GameObject& platform);
    void drift();
};

}  // namespace leaprun
