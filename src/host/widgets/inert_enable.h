#pragma once
// Asks for an interstitial each time its object is activated, once the activations of all such
// objects since the process started reach the ad manager's startAdtime.
#include "platform/core/component.h"
#include "platform/core/task.h"

namespace leaprun {

class InertEnable final : public Behaviour {
public:
    bool isdelay = false;        // designer-set: wait 0.01 s of game time before the test
    static inline int intime = 0;  // activations of every InertEnable since the process started

    template <class V>
    void visit(V& v) {
        v("isdelay", isdelay);
    }
    void onEnable() override;

private:
    Task afterDelay();
    void askForInterstitial();
};

}  // namespace leaprun
