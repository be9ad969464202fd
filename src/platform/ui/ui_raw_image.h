#pragma once
// A texture drawn over the widget's rectangle as it is, without a picture's name or language swap
// (a picture stands for its texture here).
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/picture.h"

namespace leaprun {

class UiRawImage final : public Component {
public:
    Asset<Picture> texture;
    Color color = Color::white();
    bool raycastTarget = true;

    template <class V>
    void visit(V& v) {
        v("texture", texture);
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
};

}  // namespace leaprun
