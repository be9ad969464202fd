/*
 * Works out a widget's pixel rectangle from those above it. screenRect climbs until it meets a
 * Canvas or a parent without a UiRect, where the whole screen is the base, and layout then places
 * each rectangle inside the last. Nothing is cached, so each call walks the chain again.
 */
#include "platform/ui/ui_rect.h"

#include <cassert>
#include <cmath>

#include "platform/ui/canvas.h"

namespace leaprun {

LEAPRUN_COMPONENT(UiRect);

namespace {

// Non-finite content would spread NaN through every child; it lays out as zero instead.
float finite(float v) { return std::isfinite(v) ? v : 0.0f; }
Vec2 finite(Vec2 v) { return {finite(v.x), finite(v.y)}; }

}  // namespace

Canvas* UiRect::canvas() const { return gameObject()->getComponentInParent<Canvas>(true); }

float UiRect::scale() const {
    Canvas* c = canvas();
    return c ? c->scaleFactor(world().screenSize()) : 1.0f;
}

PixelRect UiRect::layout(const PixelRect& parent, float s) const {
    assert(std::isfinite(s) && s > 0 && "a layout scale is a canvas's pixels per unit");
    const Vec2 aMin = finite(anchorMin), aMax = finite(anchorMax), p = finite(pivot);
    const Vec2 pos = finite(anchoredPosition) * s, size = finite(sizeDelta) * s;
    const float minX = parent.x + aMin.x * parent.width, maxX = parent.x + aMax.x * parent.width;
    const float minY = parent.y + aMin.y * parent.height, maxY = parent.y + aMax.y * parent.height;
    PixelRect r;
    // A negative sizeDelta shrinks a stretched widget, down to zero at the least.
    r.width = std::max(0.0f, maxX - minX + size.x);
    r.height = std::max(0.0f, maxY - minY + size.y);
    // The anchored position places the pivot relative to the anchors' own pivot point.
    const float pivotX = minX + (maxX - minX) * p.x + pos.x;
    const float pivotY = minY + (maxY - minY) * p.y + pos.y;
    // With a parent 800 wide from 0, both anchors and the pivot at 1, position -10, size 100 and
    // scale 2, the pivot lands at 780, the width is 200 and x is 580.
    r.x = pivotX - r.width * p.x;
    r.y = pivotY - r.height * p.y;
    return r;
}

PixelRect UiRect::screenRect() const {
    const Vec2 screen = world().screenSize();
    const PixelRect whole{0, 0, screen.x, screen.y};
    if (getComponent<Canvas>()) return whole;
    GameObject* parent = gameObject()->parent();
    const UiRect* parentRect = parent ? parent->getComponent<UiRect>() : nullptr;
    return layout(parentRect ? parentRect->screenRect() : whole, scale());
}

}  // namespace leaprun
