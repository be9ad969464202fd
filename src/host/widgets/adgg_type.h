#pragma once
// Hides its object when the host reports no ads (ad type 0). The test waits a moment of game time,
// so an object activated while the game is paused goes only once time runs again.
#include "platform/core/component.h"
#include "platform/core/task.h"

namespace leaprun {

class ADGGType final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}
    void onEnable() override;

private:
    Task hideWithoutAds();
};

}  // namespace leaprun
