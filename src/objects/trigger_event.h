#pragma once
// Base of the level objects that react when the player's capsule enters their trigger volume. The
// player looks for one on the volume's own object and calls OnContactPlayer once per entry, only while
// it is alive, before it looks at the object's tag.
#include "platform/core/component.h"

namespace leaprun {

class TriggerEvent : public Behaviour {
public:
    template <class V>
    void visit(V&) {}

    virtual void OnContactPlayer() {}
};

}  // namespace leaprun
