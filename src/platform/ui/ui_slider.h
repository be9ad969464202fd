#pragma once
// A bar that shows a value from 0 to 1 (progress): its fill rectangle stretches from the left edge to
// that fraction of the slider. Values outside 0..1 are clamped; a non-finite one is refused.
#include "platform/core/ref_field.h"
#include "platform/core/world.h"

namespace leaprun {

class UiRect;

class UiSlider final : public Component {
public:
    Ref<UiRect> fillRect;  // optional; its anchors follow the value

    template <class V>
    void visit(V& v) {
        v("value", value_);
        v("fillRect", fillRect);
    }

    float value() const { return value_; }
    void setValue(float value);

    void onCreate() override { setValue(value_); }

private:
    float value_ = 0;
};

}  // namespace leaprun
