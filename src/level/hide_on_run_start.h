#pragma once
// A panel that belongs to the wait before a level's run (the start popup): it goes away as soon as the
// run starts, however the player started it (a key, a controller button or a touch), and does not come
// back if it is shown only after the start.
#include "platform/core/component.h"

namespace leaprun {

class HideOnRunStart final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}
    void onEnable() override { hideIfRunning(); }
    // After every update, so the frame that starts the run no longer draws the panel.
    void onLateUpdate() override { hideIfRunning(); }

private:
    void hideIfRunning();
};

}  // namespace leaprun
