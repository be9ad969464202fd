#pragma once
// A picture drawn over the widget's rectangle, tinted by a colour (white leaves it as it is; no picture
// draws the plain colour). A button on the same object may show one of its state pictures instead.
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/picture.h"

namespace leaprun {

class UiImage final : public Component {
public:
    Asset<Picture> picture;
    Color color = Color::white();
    bool raycastTarget = true;  // takes presses (and so hides what lies under it from them)

    template <class V>
    void visit(V& v) {
        v("picture", picture);
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    // The picture to draw now: a button's state picture, or the image's own.
    Asset<Picture> shownPicture() const;
};

}  // namespace leaprun
