/*
 * Converts between pixels, world points and clip space for one camera. The setters validate their
 * input before storing it, and the conversions rely on that to divide by the aspect, the clip
 * range and the view size without checks of their own. Both point conversions share halfExtent,
 * which makes them inverses of each other at a non-zero depth.
 */
#include "platform/camera/camera_projection.h"

#include <cmath>

#include "platform/core/log.h"

namespace leaprun {

namespace {

bool finite(float v) { return std::isfinite(v); }

std::string clipPlanesProblem(float nearClip, float farClip) {
    // Phrased as what must hold, so equal planes fail along with reversed ones. Orthographic
    // cameras pass through here too and also need a near plane above 0.
    if (finite(nearClip) && finite(farClip) && nearClip > 0.0f && farClip > nearClip) return {};
    return str("clip planes near ", nearClip, " far ", farClip, " refused (need 0 < near < far)");
}

bool accept(const std::string& problem) {
    if (problem.empty()) return true;
    Log::warning("Camera: " + problem);
    return false;
}

}  // namespace

std::string CameraProjection::perspectiveProblem(float fieldOfViewDegrees, float nearClip, float farClip) {
    if (!finite(fieldOfViewDegrees) || fieldOfViewDegrees <= 0.0f || fieldOfViewDegrees >= 180.0f)
        return str("field of view ", fieldOfViewDegrees, " refused (need 0 < degrees < 180)");
    return clipPlanesProblem(nearClip, farClip);
}

std::string CameraProjection::orthographicProblem(float size, float nearClip, float farClip) {
    if (!finite(size) || size <= 0.0f) return str("orthographic size ", size, " refused (need > 0)");
    return clipPlanesProblem(nearClip, farClip);
}

std::string CameraProjection::screenSizeProblem(float widthPixels, float heightPixels) {
    if (finite(widthPixels) && finite(heightPixels) && widthPixels >= 1.0f && heightPixels >= 1.0f) return {};
    return str("screen size ", widthPixels, "x", heightPixels, " refused (need at least 1x1)");
}

bool CameraProjection::setPerspective(float fieldOfViewDegrees, float nearClip, float farClip) {
    // Everything is checked before the first field is written, so a refusal never leaves a mix of
    // old and new settings.
    if (!accept(perspectiveProblem(fieldOfViewDegrees, nearClip, farClip))) return false;
    orthographic_ = false;
    fieldOfView_ = fieldOfViewDegrees;
    near_ = nearClip;
    far_ = farClip;
    return true;
}

bool CameraProjection::setOrthographic(float size, float nearClip, float farClip) {
    if (!accept(orthographicProblem(size, nearClip, farClip))) return false;
    orthographic_ = true;
    orthographicSize_ = size;
    near_ = nearClip;
    far_ = farClip;
    return true;
}

bool CameraProjection::setScreenSize(float widthPixels, float heightPixels) {
    if (!accept(screenSizeProblem(widthPixels, heightPixels))) return false;
    screen_ = {widthPixels, heightPixels};
    return true;
}

bool CameraProjection::setPose(Vec3 position, Quat rotation) {
    // The dot product is the squared length, so rotations shorter than about 1e-6 are refused:
    // they have no usable direction to normalise.
    if (!position.isFinite() || !rotation.isFinite() || rotation.dot(rotation) < 1e-12f) {
        Log::warning("Camera: a pose with NaN, infinite or zero components refused");
        return false;
    }
    position_ = position;
    // Unit length is required later, where the conjugate serves as the inverse rotation.
    rotation_ = rotation.normalized();
    return true;
}

Vec2 CameraProjection::halfExtent(float depth) const {
    // Perspective grows with depth: 60 degrees at depth 10 gives tan(30) * 10, about 5.77 high
    // and, at 1280x720, 10.26 wide. Orthographic ignores depth.
    float halfHeight = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * 0.5f * kDegToRad) * depth;
    return {halfHeight * aspect(), halfHeight};
}

Vec3 CameraProjection::screenToWorldPoint(Vec3 screen) const {
    // Normalised device coordinates: -1 at the left/bottom edge, 1 at the right/top edge.
    float ndcX = screen.x / screen_.x * 2.0f - 1.0f;
    float ndcY = screen.y / screen_.y * 2.0f - 1.0f;
    // On a 1280x720 screen pixel (960, 360) is (0.5, 0) here, halfway from the centre to the right
    // edge. In perspective at depth 0 the extent is zero, so every pixel gives the camera's
    // position.
    Vec2 half = halfExtent(screen.z);
    return position_ + rotation_ * Vec3{ndcX * half.x, ndcY * half.y, screen.z};
}

Vec3 CameraProjection::worldToScreenPoint(Vec3 world) const {
    Vec3 local = rotation_.conjugate() * (world - position_);
    Vec2 half = halfExtent(local.z);
    if (std::fabs(half.y) < 1e-30f) return {screen_.x * 0.5f, screen_.y * 0.5f, 0.0f};
    // Behind a perspective camera the extent is negative, so the image comes out mirrored. Callers
    // must look at the sign of the returned z to tell such points apart.
    float ndcX = local.x / half.x;
    float ndcY = local.y / half.y;
    return {(ndcX + 1.0f) * 0.5f * screen_.x, (ndcY + 1.0f) * 0.5f * screen_.y, local.z};
}

Mat4 CameraProjection::viewMatrix() const {
    // The inverse of the camera's rigid transform: its axes as rows, then the position moved back.
    Quat inverse = rotation_.conjugate();
    Vec3 right = rotation_ * Vec3::right(), up = rotation_ * Vec3::up(), forward = rotation_ * Vec3::forward();
    Vec3 t = inverse * -position_;
    // The first index of m is the column, so the translation goes into m[3]. The bottom row is not
    // written and has to be 0, 0, 0, 1 from Mat4's default.
    Mat4 view;
    const Vec3 axes[3] = {right, up, forward};
    for (int row = 0; row < 3; ++row) {
        view.m[0][row] = axes[row].x;
        view.m[1][row] = axes[row].y;
        view.m[2][row] = axes[row].z;
    }
    view.m[3][0] = t.x;
    view.m[3][1] = t.y;
    view.m[3][2] = t.z;
    return view;
}

Mat4 CameraProjection::projectionMatrix() const {
    Mat4 p;
    float range = far_ - near_;
    if (orthographic_) {
        p.m[0][0] = 1.0f / (orthographicSize_ * aspect());
        p.m[1][1] = 1.0f / orthographicSize_;
        p.m[2][2] = 2.0f / range;
        // With near 1 and far 3 the depth terms are 1 and -2, so z = 1 maps to -1 and z = 3 to 1.
        p.m[3][2] = -(far_ + near_) / range;
        return p;
    }
    float f = 1.0f / std::tan(fieldOfView_ * 0.5f * kDegToRad);
    p.m[0][0] = f / aspect();
    p.m[1][1] = f;
    // w takes the depth (+z forward), so no sign flip as with a camera looking down -z.
    p.m[2][2] = (far_ + near_) / range;
    // With near 1 and far 3 these terms are 2 and -3. After the division by w, z = 1 gives (2 - 3)
    // / 1 = -1 and z = 3 gives (6 - 3) / 3 = 1.
    p.m[3][2] = -2.0f * far_ * near_ / range;
    p.m[2][3] = 1.0f;
    // Cleared so that w is exactly the depth; a leftover 1 would skew the perspective division.
    p.m[3][3] = 0.0f;
    return p;
}

}  // namespace leaprun
