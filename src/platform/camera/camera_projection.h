#pragma once
// The math of a camera: where a screen pixel lies in the world at a given depth, where a world point
// lands on the screen, and the view and projection matrices the renderer draws with. Screen points are
// in pixels with the origin at the lower-left corner; depth is the distance along the camera's forward
// axis (rotation * (0, 0, 1)). The camera's x is right and y up, so view space is left-handed like the
// world, and it maps straight onto GL's normalised device coordinates (x right, y up, z in -1..1 from
// near to far).
#include <string>

#include "platform/core/math.h"

namespace leaprun {

class CameraProjection {
public:
    static constexpr float kDefaultFieldOfView = 60.0f;
    static constexpr float kDefaultOrthographicSize = 5.0f;
    static constexpr float kDefaultNear = 0.3f;
    static constexpr float kDefaultFar = 1000.0f;

    // The setters refuse values that would make the projection degenerate (NaN, a field of view
    // outside (0, 180), a non-positive size, far not beyond near, an empty screen): they log a
    // warning naming the value, keep the previous settings and return false.
    bool setPerspective(float fieldOfViewDegrees, float nearClip, float farClip);
    // `size` is half the view's height in world units.
    bool setOrthographic(float size, float nearClip, float farClip);
    bool setScreenSize(float widthPixels, float heightPixels);
    bool setPose(Vec3 position, Quat rotation);
    // What the setters would refuse, as a phrase for a log line; empty when the values are usable.
    static std::string perspectiveProblem(float fieldOfViewDegrees, float nearClip, float farClip);
    static std::string orthographicProblem(float size, float nearClip, float farClip);
    static std::string screenSizeProblem(float widthPixels, float heightPixels);

    bool orthographic() const { return orthographic_; }
    float fieldOfView() const { return fieldOfView_; }
    float orthographicSize() const { return orthographicSize_; }
    float nearClip() const { return near_; }
    float farClip() const { return far_; }
    Vec2 screenSize() const { return screen_; }
    float aspect() const { return screen_.x / screen_.y; }
    Vec3 position() const { return position_; }
    Quat rotation() const { return rotation_; }

    // (x, y) in pixels and z the depth in front of the camera -> the world point there.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // The world point -> (x, y) in pixels and z its depth in front of the camera. A point in the
    // camera's own plane has no perspective image: it reads as the screen's centre at depth 0.
    Vec3 worldToScreenPoint(Vec3 world) const;

    // World -> camera space (x right, y up, z forward).
    Mat4 viewMatrix() const;
    // Camera space -> clip space, z from -1 at the near plane to 1 at the far plane.
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

private:
    // Half the view's extent at `depth`: (half width, half height).
    Vec2 halfExtent(float depth) const;

    bool orthographic_ = false;
    float fieldOfView_ = kDefaultFieldOfView;
    float orthographicSize_ = kDefaultOrthographicSize;
    float near_ = kDefaultNear;
    float far_ = kDefaultFar;
    Vec2 screen_{1280, 720};
    Vec3 position_;
    Quat rotation_;
};

}  // namespace leaprun
