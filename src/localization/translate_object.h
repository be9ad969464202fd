#pragma once
// Translates its object's subtree once, at its first frame.
#include "platform/core/component.h"

namespace leaprun {

class TranslateObject final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}
    void onStart() override;
};

}  // namespace leaprun
