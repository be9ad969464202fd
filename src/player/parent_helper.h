#pragma once
// On a platform with a trigger volume: the character inside the volume becomes a child of the
// platform, so the hierarchy carries it; leaving puts it back at the top level of the scene.
#include "platform/core/world.h"

namespace leaprun {

class ParentHelper final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace leaprun
