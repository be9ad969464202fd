#pragma once
// The root of a user interface drawn over the screen while it is enabled. Its rectangle is the whole
// screen; the widgets under it are laid out in canvas units, which the scaler turns into pixels so that
// a layout made for the reference resolution fits any screen.
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/ui/pixel_rect.h"

namespace leaprun {

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    // 0 scales with the screen's width, 1 with its height, between them a blend (in log space, so a
    // screen twice as wide and half as high keeps scale 1 at 0.5).
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreenSize = true;  // off: one canvas unit is one pixel
    int sortingOrder = 0;             // canvases with higher order draw on top and take presses first

    template <class V>
    void visit(V& v) {
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("scaleWithScreenSize", scaleWithScreenSize);
        v("sortingOrder", sortingOrder);
    }

    // Pixels per canvas unit on a screen of that size; 1 for degenerate settings.
    float scaleFactor(Vec2 screenSize) const;
    PixelRect screenRect() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace leaprun
