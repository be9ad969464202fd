/*
 * Builds view and projection matrices and uses them to convert points between world space and
 * pixels. The two RenderCamera factories feed viewMatrix and one of the projection builders;
 * worldToScreen and screenToWorld then run the stored pair forwards and backwards. Unusable
 * numbers are replaced by defaults rather than reported, so callers get no error.
 */
#include "platform/render/render_camera.h"

namespace leaprun {
namespace {

bool sane(float v) { return std::isfinite(v); }

}  // namespace

Mat4 viewMatrix(Vec3 position, Quat rotation) {
    Quat q = rotation.isFinite() ? rotation.normalized() : Quat::identity();
    if (!position.isFinite()) position = {};
    Vec3 r = q * Vec3::right(), u = q * Vec3::up(), f = q * Vec3::forward();
    Mat4 v;
    // Rows are the camera's axes: the inverse of its rotation, then its position moved to the origin.
    v.m[0][0] = r.x; v.m[1][0] = r.y; v.m[2][0] = r.z; v.m[3][0] = -r.dot(position);
    v.m[0][1] = u.x; v.m[1][1] = u.y; v.m[2][1] = u.z; v.m[3][1] = -u.dot(position);
    v.m[0][2] = f.x; v.m[1][2] = f.y; v.m[2][2] = f.z; v.m[3][2] = -f.dot(position);
    v.m[0][3] = 0;   v.m[1][3] = 0;   v.m[2][3] = 0;   v.m[3][3] = 1;
    return v;
}

Mat4 perspectiveLH(float fov, float aspect, float n, float f) {
    if (!sane(fov) || fov <= 0.1f || fov >= 179.0f) fov = 60.0f;
    if (!sane(aspect) || aspect <= 0) aspect = 1.0f;
    if (!sane(n) || n <= 0) n = 0.1f;
    // A far plane at or before the near one would give a zero or negative f - n below.
    if (!sane(f) || f <= n) f = n + 1000.0f;
    // The cotangent of half the vertical angle: 60 degrees gives 1 / tan(30) = 1.732, and dividing
    // by an aspect of 2 narrows x to 0.866.
    float t = 1.0f / std::tan(fov * kDegToRad * 0.5f);
    Mat4 p;
    p.m[0][0] = t / aspect;
    p.m[1][1] = t;
    // Depth n maps to -1 and f to +1; w takes the view depth (positive in front of the camera).
    p.m[2][2] = (f + n) / (f - n);
    p.m[3][2] = -2.0f * f * n / (f - n);
    p.m[2][3] = 1.0f;
    p.m[3][3] = 0.0f;
    return p;
}

Mat4 orthographicLH(float l, float r, float b, float t, float n, float f) {
    // An equal pair would divide by zero below; reversed edges are let through and mirror the
    // picture.
    if (!sane(l) || !sane(r) || r == l) { l = -1; r = 1; }
    if (!sane(b) || !sane(t) || t == b) { b = -1; t = 1; }
    if (!sane(n) || !sane(f) || f == n) { n = 0; f = 1000; }
    Mat4 p;
    p.m[0][0] = 2.0f / (r - l);
    p.m[1][1] = 2.0f / (t - b);
    p.m[2][2] = 2.0f / (f - n);
    p.m[3][0] = -(r + l) / (r - l);
    p.m[3][1] = -(t + b) / (t - b);
    p.m[3][2] = -(f + n) / (f - n);
    return p;
}

RenderCamera RenderCamera::perspective(Vec3 position, Quat rotation, float fov, float aspect, float n, float f) {
    return {viewMatrix(position, rotation), perspectiveLH(fov, aspect, n, f), position};
}

RenderCamera RenderCamera::orthographic(Vec3 position, Quat rotation, float halfHeight, float aspect, float n, float f) {
    if (!sane(halfHeight) || halfHeight <= 0) halfHeight = 5.0f;
    if (!sane(aspect) || aspect <= 0) aspect = 1.0f;
    float hw = halfHeight * aspect;
    return {viewMatrix(position, rotation), orthographicLH(-hw, hw, -halfHeight, halfHeight, n, f), position};
}

Vec3 RenderCamera::worldToScreen(Vec3 world, float width, float height) const {
    Vec3 viewPoint = view.transformPoint(world);
    Vec3 ndc = projection.transformPoint(viewPoint);
    // A negative z in the result marks a point behind the camera.
    return {(ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, viewPoint.z};
}

Vec3 RenderCamera::screenToWorld(Vec3 screen, float width, float height) const {
    if (width <= 0 || height <= 0) return position;
    // Project a point at the asked view depth to find its NDC depth, then unproject the pixel there.
    Vec3 probe = projection.transformPoint({0, 0, screen.z});
    // The reverse of worldToScreen's mapping: pixel 600 of 800 becomes 0.75 * 2 - 1 = 0.5.
    Vec3 ndc{screen.x / width * 2.0f - 1.0f, screen.y / height * 2.0f - 1.0f, probe.z};
    return viewProjection().inverse().transformPoint(ndc);
}

// Third row of the view matrix, where viewMatrix stored the unit forward axis.
Vec3 RenderCamera::forward() const { return Vec3{view.m[0][2], view.m[1][2], view.m[2][2]}; }

}  // namespace leaprun
