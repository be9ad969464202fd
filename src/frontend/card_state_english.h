#pragma once
// A character card's state in English: the card writes "已经选择" on the picked card and "选择" on the
// other open ones, in every build; this label beside it says "Selected" or "Select" in its colour, and
// nothing while the card says nothing (a locked card shows its price instead). Each of the two shows in
// its own language only.
#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class CardStateEnglish final : public Behaviour {
public:
    Ref<UiText> state;  // designer-set: the card's own state text

    template <class V>
    void visit(V& v) {
        v("state", state);
    }
    // After the card's update, so both change in the same frame.
    void onLateUpdate() override;
};

}  // namespace leaprun
