/*
 * Joins the world's UiSystem while the canvas is enabled and leaves it on disable; scale and
 * rectangle are computed from a screen size at call time, with nothing cached.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/ui/ui_system.h"

namespace leaprun {

LEAPRUN_COMPONENT(Canvas);

void Canvas::onEnable() { world().systemOf<UiSystem>().add(this); }

void Canvas::onDisable() {
    if (UiSystem* ui = world().system<UiSystem>()) ui->remove(this);
}

float Canvas::scaleFactor(Vec2 screen) const {
    if (!scaleWithScreenSize) return 1;
    const Vec2 ref = referenceResolution;
    if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0) || !std::isfinite(matchWidthOrHeight)) return 1;
    const float match = clamp01(matchWidthOrHeight);
    // Averaging logarithms blends ratios evenly: 2560x720 against 1280x720 gives 1 and 0, so match
    // 0.5 yields 2^0.5, about 1.41.
    const float logScale = lerp(std::log2(screen.x / ref.x), std::log2(screen.y / ref.y), match);
    const float s = std::exp2(logScale);
    return std::isfinite(s) && s > 0 ? s : 1;
}

PixelRect Canvas::screenRect() const {
    const Vec2 screen = world().screenSize();
    return {0, 0, screen.x, screen.y};
}

}  // namespace leaprun
