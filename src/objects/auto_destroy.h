#pragma once
// Removes its object (or only deactivates it) a fixed time after each activation: one-shot effects
// and pieces that should not outlive their moment. Deactivation cancels the countdown in progress.
#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace leaprun {

class AutoDestroy final : public Behaviour {
public:
    bool onlyDisactive = false;   ///< true: deactivate the object instead of destroying it
    float destroyAfterTime = 3;   ///< s after each activation, on game time

    template <class V>
    void visit(V& v) {
        v("onlyDisactive", onlyDisactive);
        v("destroyAfterTime", destroyAfterTime);
    }

    void onEnable() override;

private:
    Task countdown();
};

}  // namespace leaprun
