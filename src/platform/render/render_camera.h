#pragma once
// View and projection in the game's left-handed frame: x right, y up, z forward into the screen. The
// view space keeps those axes (the camera looks along its +z), and the projection maps them to GL's
// clip space unmirrored, so a thing at +x lands right of centre and +y above it.
#include "platform/core/math.h"

namespace leaprun {

struct RenderCamera {
    Mat4 view;
    Mat4 projection;
    Vec3 position;  // for effects that face the camera

    // A camera at `position` with rotation `rotation` (its forward axis is rotation * (0, 0, 1)).
    static RenderCamera perspective(Vec3 position, Quat rotation, float verticalFovDegrees, float aspect, float nearPlane,
                              float farPlane);
    // `halfHeight` world units from the centre to the top edge of the picture.
    static RenderCamera orthographic(Vec3 position, Quat rotation, float halfHeight, float aspect, float nearPlane,
                               float farPlane);

    Mat4 viewProjection() const { return projection * view; }
    // World point to pixels (origin bottom left) in a viewport of the given size; z is the view depth.
    Vec3 worldToScreen(Vec3 world, float width, float height) const;
    // Pixel (origin bottom left) at view depth `depth` to a world point.
    Vec3 screenToWorld(Vec3 screen, float width, float height) const;
    Vec3 forward() const;
};

Mat4 viewMatrix(Vec3 position, Quat rotation);
Mat4 perspectiveLH(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);
Mat4 orthographicLH(float left, float right, float bottom, float top, float nearPlane, float farPlane);

}  // namespace leaprun
