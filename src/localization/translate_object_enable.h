#pragma once
// Translates its object's subtree each time the object is activated: panels whose texts are set
// while they are hidden. The object carries a text widget, whose text is logged first.
#include "platform/core/component.h"

namespace leaprun {

class TranslateObject_enable final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}
    void onEnable() override;
};

}  // namespace leaprun
