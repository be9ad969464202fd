#pragma once
// A camera on a scene object: its projection settings are designer-set, its pose is the object's, and
// its screen is the world's (the app sets the screen size). The main camera is the first active camera
// tagged "MainCamera"; game code projects screen points through it.
#include <string>

#include "platform/camera/camera_projection.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"

namespace leaprun {

class Camera final : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // Designer-set.
    bool orthographic = false;
    float fieldOfView = CameraProjection::kDefaultFieldOfView;            // vertical, degrees
    float orthographicSize = CameraProjection::kDefaultOrthographicSize;  // half the view height, world units
    float nearClipPlane = CameraProjection::kDefaultNear;
    float farClipPlane = CameraProjection::kDefaultFar;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    template <class V>
    void visit(V& v) {
        v("orthographic", orthographic);
        v("fieldOfView", fieldOfView);
        v("orthographicSize", orthographicSize);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("backgroundColor", backgroundColor);
    }

    // The first active, enabled camera tagged "MainCamera" in scene order, or null.
    static Camera* main(const World& world);
    // Of the world running frames.
    static Camera* main();

    // The projection as it stands now. Settings that would make it degenerate are replaced by the
    // defaults, with one warning per camera naming the object.
    CameraProjection projection() const;

    // (x, y) in pixels from the lower-left corner, z the depth in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screen) const { return projection().screenToWorldPoint(screen); }
    Vec3 worldToScreenPoint(Vec3 world) const { return projection().worldToScreenPoint(world); }
    Vec2 screenSize() const { return projection().screenSize(); }
    Mat4 viewMatrix() const { return projection().viewMatrix(); }
    Mat4 projectionMatrix() const { return projection().projectionMatrix(); }

    void onEnable() override;
    void onDisable() override;

private:
    void warnOnce(const std::string& problem) const;

    mutable bool warned_ = false;
};

}  // namespace leaprun
