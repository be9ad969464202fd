#pragma once
// A panel of the interface that the keyboard and a game controller can use: a card, a popup, a screen.
// Its buttons take the focus while it is open and drawn on top of every other open panel; the back
// action runs its onBack bindings, so each screen says what back does (close itself, resume, ask to
// leave the game). Buttons outside every panel never take the focus (the HUD: its controls have actions
// of their own). A panel inside another is a panel of its own, on top of it.
#include <string>
#include <vector>

#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/ui_binding.h"

namespace leaprun {

class UiButton;

class UiPanel final : public Component {
public:
    // What back does while this panel holds the focus; empty: back is left to the game (the pause
    // action shares Escape and a controller's Back).
    std::vector<UiBinding> onBack;
    // Buttons of panels under a modal one cannot take the focus; under one that is not modal they can
    // be reached from it (a side bar beside the screen it belongs to).
    bool modal = true;

    bool hasFocus = false;      // runtime: the panel on top, holding the focus
    std::string focusedButton;  // runtime: the path of its focused button, or of the one the focus
                                // returns to when the panel over it closes

    template <class V>
    void visit(V& v) {
        v("onBack", onBack);
        v("modal", modal);
        v.runtime("hasFocus", hasFocus);
        v.runtime("focusedButton", focusedButton);
    }

    // The focus system keeps the button to return to here while another panel is on top.
    UiButton* rememberedButton() const;
    void remember(UiButton* button);

    void onEnable() override;
    void onDisable() override;

private:
    Ref<UiButton> remembered_;
};

}  // namespace leaprun
