#pragma once
// Widgets placed at pixel rectangles, for tests whose canvas is at scale 1.
#include "platform/core/world.h"
#include "platform/ui/pixel_rect.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace leaprun::test {

// A widget at `r` in screen pixels under `parent` (which has a UiRect), with an image unless asked not to.
inline GameObject* pixelWidget(World& world, GameObject* parent, const char* name, PixelRect r, bool image = true) {
    GameObject* o = world.createObject(name, parent);
    UiRect* rect = o->addComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    const PixelRect pr = parent->getComponent<UiRect>()->screenRect();
    rect->anchoredPosition = {r.x - pr.x, r.y - pr.y};
    rect->sizeDelta = {r.width, r.height};
    if (image) o->addComponent<UiImage>();
    return o;
}

}  // namespace leaprun::test
