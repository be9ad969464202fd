#pragma once
// Leaves the start scene once the ad manager's start-up has run: at once when no logo is up, else when
// the logo has been hidden again (China-market builds hold it for a moment), and not while a start
// popup holds the game paused; longestWait bounds both. The manager survives the load and carries on
// with its own timers.
#include <string>

#include "platform/core/task.h"
#include "platform/core/world.h"

namespace leaprun {

class StartSceneFlow final : public Behaviour {
public:
    std::string nextScene = "HomeScene";  // designer-set: where the game goes on to
    float longestWait = 10;                // designer-set: real seconds before going on, logo or not

    template <class V>
    void visit(V& v) {
        v("nextScene", nextScene);
        v("longestWait", longestWait);
    }

    void onStart() override;

private:
    Task goOn();
    static bool logoShown();
};

}  // namespace leaprun
