#include "platform/ui/ui_panel.h"

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace leaprun {

LEAPRUN_COMPONENT(UiPanel);

UiButton* UiPanel::rememberedButton() const { return remembered_.get(); }

void UiPanel::remember(UiButton* button) {
    remembered_ = button;
    focusedButton = button ? button->gameObject()->path() : std::string();
}

void UiPanel::onEnable() { world().systemOf<UiSystem>().focus().panelsChanged(); }

// Opened again later, the panel starts from its first button, not from where it was left.
void UiPanel::onDisable() {
    remember(nullptr);
    hasFocus = false;
    world().systemOf<UiSystem>().focus().panelsChanged();
}

}  // namespace leaprun
