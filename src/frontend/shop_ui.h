#pragma once
// The shop panel's counters of lives and coins, written every frame, so a purchase shows at once.
#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class ShopUI final : public Behaviour {
public:
    Ref<UiText> txtHearth;
    Ref<UiText> txtCoin;

    template <class V>
    void visit(V& v) {
        v("txtHearth", txtHearth);
        v("txtCoin", txtCoin);
    }

    void onUpdate() override;
};

}  // namespace leaprun
