#pragma once
// The rectangle of a widget, laid out inside its parent's rectangle (or the canvas, or the screen):
// the anchors mark fractions of the parent (equal anchors pin a point, apart ones stretch), the pivot
// is the point of the widget that sits at the anchored position, and sizeDelta is the size beyond the
// anchors' span (the size itself when the anchors meet). Positions and sizes are in canvas units.
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/ui/pixel_rect.h"

namespace leaprun {

class Canvas;

class UiRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    template <class V>
    void visit(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    // In pixels on the current screen. An object with a Canvas covers the whole screen.
    PixelRect screenRect() const;
    // The canvas this widget belongs to (its own or the nearest above it), or null.
    Canvas* canvas() const;
    // Pixels per canvas unit for this widget.
    float scale() const;
    // Lays this rectangle out in `parent` (pixels) at `scale` pixels per unit.
    PixelRect layout(const PixelRect& parent, float scale) const;
};

}  // namespace leaprun
