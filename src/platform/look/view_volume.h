#pragma once
// Boxes and six-faced volumes of the world, for finding what a frame may draw without looking at every
// object: a camera's view and a light's shadow box are six-faced volumes, a drawable's reach a box.
#include <limits>

#include "platform/core/math.h"

namespace leaprun {

// An axis-aligned box of the world; empty until something is added.
struct Bounds {
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    Vec3 min{kInf, kInf, kInf};
    Vec3 max{-kInf, -kInf, -kInf};

    bool empty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    bool isFinite() const { return min.isFinite() && max.isFinite(); }
    void add(Vec3 p);
    void add(const Bounds& b);
    bool overlaps(const Bounds& b) const;
    Bounds intersection(const Bounds& b) const;
    // The box around a box of half size `half` centred on the origin, carried by `transform`.
    static Bounds around(const Mat4& transform, Vec3 half);
};

// A convex volume with six faces, given by its eight corners: a camera's frustum or a box.
class ViewVolume {
public:
    ViewVolume() = default;
    // What a view-projection shows: clip space, -1..1 on each axis, carried back into the world.
    static ViewVolume ofViewProjection(const Mat4& viewProjection);

    // False for a volume made from a matrix that does not map back into the world (it then touches
    // nothing).
    bool valid() const { return valid_; }
    bool touches(const Bounds& b) const;
    // Bounds of the part of this volume inside `box`; empty when they do not meet.
    Bounds clippedTo(const Bounds& box) const;

private:
    Vec3 corners_[8];     // bit 0: high x, bit 1: high y, bit 2: high z in clip space
    float planes_[6][4];  // inside where a x + b y + c z + d >= 0
    bool valid_ = false;
};

}  // namespace leaprun
