#pragma once
// A rectangle on the screen in pixels, origin at the bottom left (the pointer's frame).
#include "platform/core/math.h"

namespace leaprun {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner

    float right() const { return x + width; }
    float top() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    PixelRect expanded(float by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
};

}  // namespace leaprun
