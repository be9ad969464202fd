#pragma once
// A physics body on its object's colliders: dynamic ones fall under gravity (0, -9.81, 0) and move the
// object; kinematic ones follow the object's transform. Either way the object's colliders are seen by
// trigger volumes. Each collider of the object is its own body.
#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace leaprun {

class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;

    template <class V>
    void visit(V& v) {
        v("mass", mass);
        v("isKinematic", isKinematic);
    }

    void setKinematic(bool kinematic);
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);

    void onEnable() override;
    void onDisable() override;
    void onDestroyRequested() override;

private:
    void applyToColliders();
};

}  // namespace leaprun
