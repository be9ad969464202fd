#pragma once
// A loading panel that hides itself two seconds of game time after it starts.
#include "platform/core/component.h"
#include "platform/core/task.h"

namespace leaprun {

class loadingEnable final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}
    void onStart() override;

private:
    Task hideLater();
};

}  // namespace leaprun
