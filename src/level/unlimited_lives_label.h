#pragma once
// In a test level every death continues, so the lives counter has nothing to count: the menu writes
// "关卡" there for Chinese readers, and an English build shows this label (its own text, "∞") in the
// counter's place. Anywhere else the label hides itself and the counter stays.
#include "platform/core/component.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class UnlimitedLivesLabel final : public Behaviour {
public:
    Ref<GameObject> counter;  // designer-set: the menu's lives counter this label stands in for

    template <class V>
    void visit(V& v) {
        v("counter", counter);
    }
    void onStart() override;
};

}  // namespace leaprun
