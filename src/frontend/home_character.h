#pragma once
// The picked character on the home screen: a copy of its template's model, running on the spot, so the
// player sees who the next level will spawn. It has no controller and no collider; it only shows.
#include "platform/core/component.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class PlayerController;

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
    void onUpdate() override;

private:
    void show(PlayerController* character);

    Ref<GameObject> model_;  // the copy shown: the template's animator over its "Body"
    int followed_ = -1;      // the pick last shown or tried, so a template without a body warns once
};

}  // namespace leaprun
