#pragma once
// A bar that shows a value from 0 to 1 (progress): its fill rectangle stretches from the left edge to
// that fraction of the slider, and its handle (a marker riding the bar) is anchored at that fraction.
// Values outside 0..1 are clamped; a non-finite one is refused.
#include "platform/core/ref_field.h"
#include "platform/core/world.h"

namespace leaprun {

class UiRect;

class UiSlider final : public Component {
public:
    Ref<UiRect> fillRect;    // optional; its anchors follow the value
    Ref<UiRect> handleRect;  // optional; its horizontal anchors sit at the value

    template <class V>
    void visit(V& v) {
        v("value", value_);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
    }

    float value() const { return value_; }
    void setValue(float value);

    void onCreate() override { setValue(value_); }

private:
    float value_ = 0;
};

}  // namespace leaprun
