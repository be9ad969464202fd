/*
 * Blends two transform matrices by taking each apart into translation, rotation and scale, mixing
 * the parts and putting them together again. Averaging the matrices directly would distort a
 * turning object: halfway through a quarter turn an axis averages to (0.5, 0.5), only 0.707 long.
 */
#include "platform/render/render_frame.h"

namespace leaprun {
namespace {

struct Decomposed {
    Vec3 translation, scale;
    Quat rotation;
};

Quat quatFromBasis(Vec3 x, Vec3 y, Vec3 z) {
    // Rotation matrix columns x, y, z; the largest diagonal term picks the stable formula.
    float trace = x.x + y.y + z.z;
    Quat q;
    if (trace > 0) {
        // Here s is four times the component found from the diagonal; the identity has trace 3, so
        // s = 4 and the last component is 1.
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    } else if (x.x > y.y && x.x > z.z) {
        float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (y.y > z.z) {
        float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return q.normalized();
}

Decomposed decompose(const Mat4& m) {
    Vec3 x{m.m[0][0], m.m[0][1], m.m[0][2]}, y{m.m[1][0], m.m[1][1], m.m[1][2]}, z{m.m[2][0], m.m[2][1], m.m[2][2]};
    Decomposed d;
    d.translation = {m.m[3][0], m.m[3][1], m.m[3][2]};
    d.scale = {x.length(), y.length(), z.length()};
    // A mirrored matrix keeps its mirror in the scale so that the rotation stays proper.
    if (x.cross(y).dot(z) < 0) d.scale.x = -d.scale.x;
    // An axis scaled to nothing has no direction left, so a unit axis replaces the division by
    // zero.
    Vec3 rx = std::fabs(d.scale.x) > 1e-12f ? x / d.scale.x : Vec3::right();
    Vec3 ry = d.scale.y > 1e-12f ? y / d.scale.y : Vec3::up();
    Vec3 rz = d.scale.z > 1e-12f ? z / d.scale.z : Vec3::forward();
    d.rotation = quatFromBasis(rx, ry, rz);
    return d;
}

}  // namespace

Mat4 interpolateTransform(const Mat4& a, const Mat4& b, float t) {
    if (!std::isfinite(t)) return b;
    t = clamp01(t);
    // The ends return the inputs untouched, free of rounding from taking them apart.
    if (t >= 1.0f) return b;
    if (t <= 0.0f) return a;
    Decomposed da = decompose(a), db = decompose(b);
    return Mat4::trs(lerp(da.translation, db.translation, t), Quat::slerp(da.rotation, db.rotation, t),
                     lerp(da.scale, db.scale, t));
}

}  // namespace leaprun
