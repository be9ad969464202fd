/*
 * Keeps one clamped number and pushes it into the anchors of the rectangles that are set.
 */
#include "platform/ui/ui_slider.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/ui_rect.h"

namespace leaprun {

LEAPRUN_COMPONENT(UiSlider);

void UiSlider::setValue(float value) {
    if (!std::isfinite(value)) {
        Log::warning(gameObject()->path() + ": slider value " + str(value) + " refused");
        // onCreate passes value_ itself, so the fallback may be non-finite too; then 0 is used.
        value = std::isfinite(value_) ? value_ : 0.0f;
    }
    value_ = clamp01(value);
    if (UiRect* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = value_;
    }
    if (UiRect* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = value_;
}

}  // namespace leaprun
