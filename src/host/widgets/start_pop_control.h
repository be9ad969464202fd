#pragma once
// A popup that pauses the game while it is open and shows an interstitial (a native image ad in OPPO
// builds) over it; its close button resumes.
#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class StartPopControl final : public Behaviour {
public:
    Ref<GameObject> moreBtn;  // designer-set: a button shown while the popup is open
    Ref<GameObject> ADCover;  // designer-set: a cover shown while the popup is open

    template <class V>
    void visit(V& v) {
        v("moreBtn", moreBtn);
        v("ADCover", ADCover);
    }
    static void messages(MessageTable<StartPopControl>& m);

    void onEnable() override;
    void onFocusChanged(bool focused) override;

    void ClosePanel();
    void HideNative();
    void ClickNative();

private:
    bool showBoth(bool shown);
};

}  // namespace leaprun
