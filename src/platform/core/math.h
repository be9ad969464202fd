/*
 * Defines small value types for vectors, rotations, colours and matrices, with the short
 * arithmetic inline and the longer quaternion and matrix routines only declared. Rotations are
 * built from an axis and an angle, combined by multiplication and applied with Quat * Vec3;
 * Mat4::trs joins one with a position and a scale. Default values are neutral: zero vectors, the
 * identity rotation and matrix, opaque white. The == operators compare exactly, while approxEqual
 * allows a small distance.
 */
#pragma once
// Vectors, quaternions and colours in the game's frame: x right, y up, z forward into the screen
// (left-handed). Euler angles are degrees applied z, then x, then y.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace leaprun {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;
// Two vectors are equal when the squared length of their difference is below this.
constexpr float kVectorEqualitySq = 1e-10f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters: right cross up is forward, and up cross right is back. lookRotation relies on
    // up cross forward being right.
    constexpr Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    constexpr float sqrLength() const { return dot(*this); }
    float length() const { return std::sqrt(sqrLength()); }
    // A vector with a length of 1e-12 or less has no usable direction and becomes zero;
    // lookRotation tests for that result.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline constexpr float dot(Vec3 a, Vec3 b) { return a.dot(b); }
inline constexpr Vec3 cross(Vec3 a, Vec3 b) { return a.cross(b); }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is not clamped, so values below 0 or above 1 run past the ends.
inline constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Steps along the straight line and lands exactly on the target once it is within reach: from (0,
// 0, 0) towards (10, 0, 0), a maxDelta of 3 gives (3, 0, 0) and 12 gives the target. A negative
// maxDelta moves away from it.
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = d.length();
    // The zero test matters for a negative maxDelta at the target, where d / l would divide by
    // zero.
    if (l <= maxDelta || l == 0.0f) return target;
    return current + d / l * maxDelta;
}
// The game's vector equality: squared distance below 1e-10.
inline bool approxEqual(Vec3 a, Vec3 b) { return (a - b).sqrLength() < kVectorEqualitySq; }
// Points less than 0.00001 apart count as equal: a gap of 0.000005 squares to 2.5e-11 and passes,
// while 0.00002 squares to 4e-10 and does not.
inline bool approxEqual(Vec2 a, Vec2 b) {
    Vec2 d = a - b;
    return d.x * d.x + d.y * d.y < kVectorEqualitySq;
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }
    constexpr bool operator==(const Quat&) const = default;

    // In a * b the rotation b acts first, then a; euler() depends on that order.
    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Rotates v with two cross products instead of a matrix, which is valid for unit quaternions
    // only. For 90 degrees about y and v = (0, 0, 1), t is about (1.41, 0, 0) and the sum is (0,
    // 0, 1) + (1, 0, 0) + (0, 0, -1) = (1, 0, 0), so forward turns to right.
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    // The conjugate undoes a rotation only at unit length, hence the normalising first.
    Quat inverse() const { return normalized().conjugate(); }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    float dot(Quat o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    static Quat axisAngle(Vec3 axis, float degrees) {
        Vec3 a = axis.normalized();
        // A quaternion holds half the angle: 90 degrees about y gives roughly (0, 0.707, 0,
        // 0.707).
        float h = degrees * kDegToRad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Degrees, applied z first, then x, then y.
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first. toEuler is derived from this exact product, so the two
        // must change together.
        return axisAngle({0, 1, 0}, yDeg) * axisAngle({1, 0, 0}, xDeg) * axisAngle({0, 0, 1}, zDeg);
    }
    static Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    Vec3 toEuler() const;  // degrees in [0, 360), the inverse of euler()
    // The rotation whose forward axis is `forward` and whose up axis is as close to `up` as it can be.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // Expects unit quaternions, since the dot product is used as the cosine of the angle between
    // them; t is not clamped.
    static Quat slerp(Quat a, Quat b, float t);
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// Column-major 4x4 matrix (m[column][row]) for cameras and rendering.
struct Mat4 {
    // Each inner brace is one column; trs puts the translation in the last, m[3][0] to m[3][2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;   // with the perspective divide
    Vec3 transformVector(Vec3 v) const;  // no translation
    Mat4 inverse() const;
    // Points at sixteen consecutive floats, column after column, inside this matrix, so it must
    // not outlive it.
    const float* data() const { return &m[0][0]; }
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace leaprun
