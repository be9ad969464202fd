#include "platform/ui/ui_button.h"

#include <cmath>

#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace leaprun {

LEAPRUN_COMPONENT(UiButton);

// Presses reach buttons through the UI system, made with the first button.
void UiButton::onEnable() { world().systemOf<UiSystem>(); }

UiImage* UiButton::targetImage() const {
    if (image.slot() != 0) return image.get();
    return getComponent<UiImage>();
}

Asset<Picture> UiButton::statePicture(const Asset<Picture>& normal) const {
    if (transition != ButtonTransition::PictureSwap) return normal;
    if (!interactable) return disabledPicture ? disabledPicture : normal;
    if (isPressed() && pressedPicture) return pressedPicture;
    return normal;
}

PixelRect UiButton::hitRect() const {
    UiRect* rect = getComponent<UiRect>();
    if (!rect) return {};
    const float pad = std::isfinite(hitPadding) ? hitPadding : 0.0f;
    return rect->screenRect().expanded(pad * rect->scale());
}

void UiButton::callAll(const std::vector<UiBinding>& bindings) {
    // A binding may destroy or disable this button, or change its list: work from a copy, and stop
    // once the button is gone.
    const std::vector<UiBinding> calls = bindings;
    Ref<UiButton> self(this);
    GameObject* object = gameObject();
    for (const UiBinding& b : calls) {
        if (!self || isRemoved()) return;
        b.call(*object);
    }
}

void UiButton::pointerDown(int pointerId) {
    if (!interactable || !isActiveAndEnabled()) return;
    pressedBy_ = pointerId;
    ++pressCount_;
    callAll(onPress);
}

void UiButton::pointerUp(int pointerId, bool over) {
    if (pressedBy_ != pointerId) return;
    pressedBy_ = -1;
    if (over && interactable && isActiveAndEnabled()) callAll(onClick);
}

}  // namespace leaprun
