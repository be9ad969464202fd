#pragma once
// A trigger volume that starts a laser sequence, or ends it, when the player enters. Every entry acts;
// the controller itself ignores a second start.
#include "objects/laser_controller.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class LaserControllerTrigger final : public Behaviour {
public:
    enum class Type { Start = 0, End = 1 };

    // Scene files set it through a template instance's "set" ("LaserControllerTrigger.type"), since a
    // component's own "type" key names the component.
    Type type = Type::Start;
    Ref<LaserController> LaserContrl;

    template <class V>
    void visit(V& v) {
        v("type", type);
        v("LaserContrl", LaserContrl);
    }

    void onTriggerEnter(Collider& other) override;
};

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::LaserControllerTrigger::Type, {"Start", leaprun::LaserControllerTrigger::Type::Start},
                   {"End", leaprun::LaserControllerTrigger::Type::End});
