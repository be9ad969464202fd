#pragma once
// The picked character on the home screen: a copy of its template's model, running on the spot, so the
// player sees who the next level will spawn. It has no controller and no collider; it only shows.
#include "platform/core/component.h"

namespace leaprun {

class HomeCharacter final : public Behaviour {
public:
    float speed = 5;    // designer-set: the run the animator shows
    int playerID = -1;  // runtime: the template shown; -1 none

    template <class V>
    void visit(V& v) {
        v("speed", speed);
        v.runtime("playerID", playerID);
    }

    void onCreate() override;
    void onStart() override;
};

}  // namespace leaprun
