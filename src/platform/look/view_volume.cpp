/*
 * Does box arithmetic and tests boxes against a camera's view. ofViewProjection takes the eight
 * corners of clip space back to the world, builds six inward-facing planes from them and marks the
 * volume valid only when all of that succeeded; otherwise touches answers false and clippedTo
 * returns a default Bounds. touches is the quick test and may accept a box slightly outside, while
 * clippedTo bounds the actual overlap.
 */
#include "platform/look/view_volume.h"

#include <algorithm>
#include <cmath>

namespace leaprun {

namespace {

float axis(const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// Bits 0, 1 and 2 of i pick max over min on x, y and z, so 5 is max x, min y, max z. ViewVolume
// numbers its corners the same way, which lets clippedTo walk both edge sets alike.
Vec3 cornerOf(const Bounds& b, int i) {
    return {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
}

// The part of segment p..q that satisfies every half-space a x + b y + c z + d >= 0, as a range of t.
template <class Planes>
bool clipSegment(Vec3 p, Vec3 q, const Planes& planes, int count, float& t0, float& t1) {
    const Vec3 d = q - p;
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < count; ++i) {
        const float* pl = planes[i];
        const float start = pl[0] * p.x + pl[1] * p.y + pl[2] * p.z + pl[3];
        const float rate = pl[0] * d.x + pl[1] * d.y + pl[2] * d.z;
        // Parallel to the plane, the whole segment is on one side, and the division below would be
        // meaningless.
        if (std::fabs(rate) < 1e-12f) {
            if (start < 0) return false;
            continue;
        }
        const float t = -start / rate;
        // For the plane x >= 0 and x running from -1 to 3, start is -1, rate 4 and t 0.25: the
        // segment enters there, so t0 rises. A negative rate means it leaves, so t1 falls.
        if (rate > 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

void Bounds::add(Vec3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Bounds::add(const Bounds& b) {
    if (b.empty()) return;
    add(b.min);
    add(b.max);
}

bool Bounds::overlaps(const Bounds& b) const {
    return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y && min.z <= b.max.z &&
           b.min.z <= max.z;
}

Bounds Bounds::intersection(const Bounds& b) const {
    Bounds out;
    out.min = {std::max(min.x, b.min.x), std::max(min.y, b.min.y), std::max(min.z, b.min.z)};
    out.max = {std::min(max.x, b.max.x), std::min(max.y, b.max.y), std::min(max.z, b.max.z)};
    return out;
}

Bounds Bounds::around(const Mat4& t, Vec3 half) {
    const Vec3 centre{t.m[3][0], t.m[3][1], t.m[3][2]};
    Vec3 reach;
    // Sums absolute contributions to get the farthest any corner reaches. Turned 45 degrees about
    // z, half extents (1, 1, 1) reach about 1.41 on x and y and 1 on z.
    for (int row = 0; row < 3; ++row) {
        float r = 0;
        for (int col = 0; col < 3; ++col) r += std::fabs(t.m[col][row]) * axis(half, col);
        (row == 0 ? reach.x : row == 1 ? reach.y : reach.z) = r;
    }
    Bounds b;
    b.min = centre - reach;
    b.max = centre + reach;
    return b;
}

ViewVolume ViewVolume::ofViewProjection(const Mat4& viewProjection) {
    ViewVolume v;
    const Mat4 back = viewProjection.inverse();
    for (int i = 0; i < 8; ++i) {
        v.corners_[i] = back.transformPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
        if (!v.corners_[i].isFinite()) return v;
    }
    Vec3 middle;
    for (const Vec3& c : v.corners_) middle += c * 0.125f;
    // Each face holds the corners with one clip-space coordinate fixed; its normal by Newell's sum over
    // the face's outline, so a nearly degenerate corner does not spoil it.
    for (int k = 0; k < 3; ++k)
        for (int side = 0; side < 2; ++side) {
            // With k = 0 and side = 1 the ring is 1, 3, 7, 5: the face at x = +1, one bit changing
            // per step so that it follows the outline.
            const int a = 1 << ((k + 1) % 3), b = 1 << ((k + 2) % 3), fixed = side ? 1 << k : 0;
            const int ring[4] = {fixed, fixed | a, fixed | a | b, fixed | b};
            Vec3 n, centre;
            for (int e = 0; e < 4; ++e) {
                const Vec3 p = v.corners_[ring[e]], q = v.corners_[ring[(e + 1) % 4]];
                n += Vec3{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
                centre += p * 0.25f;
            }
            const float length = n.length();
            if (!(length > 0) || !std::isfinite(length)) return v;
            n = n / length;
            // The winding differs between faces, so the volume's middle settles the sign; touches
            // and clipSegment both take the positive side as inside.
            if (n.dot(middle - centre) < 0) n = -n;
            float* pl = v.planes_[k * 2 + side];
            pl[0] = n.x;
            pl[1] = n.y;
            pl[2] = n.z;
            pl[3] = -n.dot(centre);
        }
    v.valid_ = true;
    return v;
}

bool ViewVolume::touches(const Bounds& b) const {
    if (!valid_ || b.empty()) return false;
    for (const auto& pl : planes_) {
        // The box corner farthest along the normal: if even that lies behind the plane, the whole
        // box does.
        const Vec3 far{pl[0] >= 0 ? b.max.x : b.min.x, pl[1] >= 0 ? b.max.y : b.min.y, pl[2] >= 0 ? b.max.z : b.min.z};
        if (pl[0] * far.x + pl[1] * far.y + pl[2] * far.z + pl[3] < 0) return false;
    }
    return true;
}

Bounds ViewVolume::clippedTo(const Bounds& box) const {
    Bounds out;
    if (!valid_ || box.empty() || !box.isFinite()) return out;
    float boxPlanes[6][4] = {};
    for (int k = 0; k < 3; ++k) {
        boxPlanes[k * 2][k] = 1;
        boxPlanes[k * 2][3] = -axis(box.min, k);
        boxPlanes[k * 2 + 1][k] = -1;
        boxPlanes[k * 2 + 1][3] = axis(box.max, k);
    }
    // The corners of the meeting of two convex volumes lie on the edges of one inside the other.
    auto clipEdges = [&](auto cornerAt, const auto& planes) {
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1) {
                if (i & bit) continue;
                const Vec3 p = cornerAt(i), q = cornerAt(i | bit);
                float t0, t1;
                if (!clipSegment(p, q, planes, 6, t0, t1)) continue;
                out.add(p + (q - p) * t0);
                out.add(p + (q - p) * t1);
            }
    };
    // Both passes are needed: when the box lies wholly inside the view, no edge of the view
    // crosses it and only the second finds points, and the reverse holds too.
    clipEdges([&](int i) { return corners_[i]; }, boxPlanes);
    clipEdges([&](int i) { return cornerOf(box, i); }, planes_);
    return out;
}

}  // namespace leaprun
