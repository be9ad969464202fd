/*
 * Builds shapes as functions that give the signed distance from a point to an edge, and samples
 * them into masks. Building a shape computes no pixels: each function holds copies of its inputs,
 * and coverage calls the outermost one once per pixel, which calls those nested inside it. The
 * cost therefore grows with the mask's area times the depth of the shape.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace leaprun::paint {

// An edge through a pixel's centre gives 0.5; a centre 0.25 pixels inside gives 0.75.
Mask coverage(int width, int height, const Distance& shape) {
    Mask out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out(x, y) = std::clamp(0.5f - shape(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
    return out;
}

Distance roundedRect(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // Too large a radius is cut to half the shorter side, giving round ends. The corners must come
    // in order, x0 <= x1 and y0 <= y1, or the clamp's upper limit falls below its lower one.
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    return [=](float x, float y) {
        // Measures from the rectangle shrunk by r, then subtracts r. For a 10 by 10 square with
        // radius 2, the centre gives -3 - 2 = -5.
        const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Distance circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance polygon(std::vector<Point> points) {
    return [p = std::move(points)](float x, float y) {
        float nearest = 1e30f;
        bool inside = false;
        // Starting j at the last point closes the outline. Repeated points give an edge of zero
        // length, which the len2 test treats as a single point.
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            const Point a = p[j], b = p[i];
            const float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
            nearest = std::min(nearest, std::hypot(wx - ex * t, wy - ey * t));
            // Even-odd crossing of a ray towards +x.
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * ex) inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

Distance star(float cx, float cy, float outer, float inner, int points, float rounding) {
    // Rounding grows the shape by its radius, so the polygon is built that much smaller.
    const float ro = outer - rounding, ri = inner - rounding;
    std::vector<Point> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between outer and inner radius; five points put one every 36 degrees.
        // Rounding should stay below the inner radius, or ri turns negative and the inner corners
        // land on the opposite side.
        const float angle = float(i) * std::numbers::pi_v<float> / float(points);
        const float r = (i % 2 == 0) ? ro : ri;
        corners.push_back({cx + r * std::sin(angle), cy - r * std::cos(angle)});
    }
    return grown(polygon(std::move(corners)), rounding);
}

Distance unite(Distance a, Distance b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Distance subtract(Distance a, Distance b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Distance intersect(Distance a, Distance b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Distance grown(Distance a, float by) {
    return [=](float x, float y) { return a(x, y) - by; };
}

// Half of the width lies on each side of the edge, so the band reaches width / 2 beyond the shape.
Distance band(Distance a, float width) {
    return [=](float x, float y) { return std::fabs(a(x, y)) - width / 2; };
}

}  // namespace leaprun::paint
