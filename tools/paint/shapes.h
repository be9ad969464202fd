#pragma once
// Shapes as signed distances in pixels (negative inside), turned into anti-aliased coverage masks: an
// edge is exactly as soft as one pixel at any size, outlines are distance bands, and shapes combine
// by min and max. Coordinates are pixels from the top-left corner, y down.
#include <functional>
#include <vector>

#include "raster.h"

namespace leaprun::paint {

struct Point {
    float x = 0, y = 0;
};

using Distance = std::function<float(float x, float y)>;

// Coverage of the shape at each pixel centre: 1 well inside, 0 well outside, a one-pixel ramp between.
Mask coverage(int width, int height, const Distance& shape);

Distance roundedRect(float x0, float y0, float x1, float y1, float radius);
Distance circle(float cx, float cy, float radius);
// A closed polygon (either winding).
Distance polygon(std::vector<Point> points);
// A star of `points` tips between the outer and inner radius, the first tip straight up, its corners
// rounded by `rounding` pixels (which blunts the tips a little short of the outer radius).
Distance star(float cx, float cy, float outer, float inner, int points, float rounding);

Distance unite(Distance a, Distance b);
Distance subtract(Distance a, Distance b);
Distance intersect(Distance a, Distance b);
// Grown outwards by `by` pixels (shrunk for a negative amount).
Distance grown(Distance a, float by);
// The band of `width` pixels centred on the shape's edge.
Distance band(Distance a, float width);

}  // namespace leaprun::paint
