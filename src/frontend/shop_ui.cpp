/*
 * Polls the stored balances, so code that changes them need not notify this panel.
 */
#include "frontend/shop_ui.h"

#include <string>

#include "level/global_value.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(ShopUI);

namespace {
// Skips an unset widget and assigns only a text that differs.
void setText(const Ref<UiText>& widget, const std::string& text) {
    if (UiText* t = widget.get(); t && t->text != text) t->text = text;
}
}  // namespace

void ShopUI::onUpdate() {
    setText(txtHearth, "x" + std::to_string(GlobalValue::SavedLive()));
    setText(txtCoin, "x" + std::to_string(GlobalValue::SavedCoins()));
}

}  // namespace leaprun
