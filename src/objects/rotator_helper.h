#pragma once
// Spins its object at a constant rate about one of its own axes.
#include "level/update_order.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"

namespace leaprun {

class RotatorHelper final : public Behaviour {
public:
    // Turns before whoever rides it, so the carry follows this frame's turn.
    static constexpr int kUpdateOrder = update_order::kMovers;

    float rotateSpeed = 100;     ///< degrees per second
    Vec3 rotateVector{0, 0, 1};  ///< axis in the object's own axes

    template <class V>
    void visit(V& v) {
        v("rotateSpeed", rotateSpeed);
        v("rotateVector", rotateVector);
    }

    void onUpdate() override;
};

}  // namespace leaprun
