/*
 * Checks the camera's pure geometry: screen points with a depth turned into world points, world
 * points turned back, and the matrices that have to agree with both. The tests build a
 * CameraProjection by value, with no world or game object, set its pose, lens and screen size, and
 * compare the results with positions worked out by hand. Screen x and y are pixels from the
 * lower-left corner, and z is the distance along the camera's forward axis. Settings that make no
 * usable projection have to return false, log a line and leave the earlier values in force.
 */
#include "platform/camera/camera_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"

namespace leaprun {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The level camera: behind the play plane, looking along +z.
CameraProjection levelCamera() {
    // Only the pose is set here, so tests that use this camera rest on the defaults: perspective,
    // a 60 degree field of view and a 1280 by 720 screen. A change of those defaults breaks the
    // expected numbers below.
    CameraProjection camera;
    camera.setPose({0, 0, -10}, Quat::identity());
    return camera;
}

TEST(CameraProjectionTest, PerspectiveCornersAtADepthSpanTheFrustum) {
    CameraProjection camera = levelCamera();
    const float aspect = 1280.0f / 720.0f;
    // The field of view is vertical, so half of its 60 degrees gives the half height: tan(30) * 10
    // = 5.77 units at depth 10. The half width is that times 16/9, about 10.26.
    const float halfHeight = std::tan(30.0f * kDegToRad) * 10.0f;
    expectNear(camera.screenToWorldPoint({0, 0, 10}), {-halfHeight * aspect, -halfHeight, 0}, 1e-4f);
    expectNear(camera.screenToWorldPoint({1280, 720, 10}), {halfHeight * aspect, halfHeight, 0}, 1e-4f);
    expectNear(camera.screenToWorldPoint({640, 360, 10}), {0, 0, 0}, 1e-4f);
    // Twice as deep, twice as wide.
    expectNear(camera.screenToWorldPoint({0, 720, 20}), {-2 * halfHeight * aspect, 2 * halfHeight, 10}, 1e-4f);
}

TEST(CameraProjectionTest, OrthographicCornersDoNotDependOnDepth) {
    CameraProjection camera = levelCamera();
    ASSERT_TRUE(camera.setOrthographic(5, 0.3f, 1000));
    // The aspect is now 2, so a half height of 5 gives a half width of 10.
    camera.setScreenSize(800, 400);
    for (float depth : {1.0f, 10.0f, 300.0f}) {
        SCOPED_TRACE(depth);
        expectNear(camera.screenToWorldPoint({0, 0, depth}), {-10, -5, depth - 10}, 1e-4f);
        expectNear(camera.screenToWorldPoint({800, 400, depth}), {10, 5, depth - 10}, 1e-4f);
        // A point off both centre lines catches swapped axes or a flipped y: x is (600 / 800 * 2 -
        // 1) * 10 = 5 and y is (100 / 400 * 2 - 1) * 5 = -2.5.
        expectNear(camera.screenToWorldPoint({600, 100, depth}), {5, -2.5f, depth - 10}, 1e-4f);
    }
}

TEST(CameraProjectionTest, ObjectsRightAndAboveProjectRightAndAboveCentre) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        CameraProjection camera = levelCamera();
        if (ortho) camera.setOrthographic(5, 0.3f, 1000);
        // Orthographic, the half width is 5 * 16/9 = 8.89 units, so x = 2 lands near pixel 640 +
        // 640 * 2 / 8.89 = 784. The checks ask only for the side, so the same lines serve both
        // lenses.
        Vec3 right = camera.worldToScreenPoint({2, 0, 0});
        Vec3 above = camera.worldToScreenPoint({0, 2, 0});
        EXPECT_GT(right.x, 640.0f);
        EXPECT_NEAR(right.y, 360.0f, 1e-3f);
        EXPECT_GT(above.y, 360.0f);
        EXPECT_NEAR(above.x, 640.0f, 1e-3f);
        EXPECT_NEAR(right.z, 10.0f, 1e-5f);  // depth along the forward axis
    }
}

TEST(CameraProjectionTest, ScreenToWorldToScreenRoundTrips) {
    // The turns cover no rotation, a mix of three axes, a half turn that looks back along -z, and
    // a steep pitch with a roll.
    const Quat rotations[] = {Quat::identity(), Quat::euler(12, -35, 4), Quat::euler(0, 180, 0),
                              Quat::euler(-80, 20, 90)};
    const Vec3 screenPoints[] = {{0, 0, 0.3f}, {1280, 720, 999}, {17, 650, 10}, {900.5f, 3, 42}};
    for (bool ortho : {false, true}) {
        for (const Quat& rotation : rotations) {
            // A fresh camera for each rotation keeps a lens or pose from one round out of the
            // next.
            CameraProjection camera;
            camera.setPose({3, -4, 7}, rotation);
            if (ortho) camera.setOrthographic(7.5f, 0.3f, 1000);
            for (const Vec3& screen : screenPoints) {
                SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "persp ") << rotation.x << "," << rotation.y
                                                << " screen " << screen.x << "," << screen.y << "," << screen.z);
                Vec3 world = camera.screenToWorldPoint(screen);
                // The depth is measured along the rotated forward axis, not along world z.
                EXPECT_NEAR(dot(world - camera.position(), rotation * Vec3::forward()), screen.z, 1e-3f * screen.z);
                // The tolerance grows with depth because float error does: 0.002 up to depth 50,
                // about 0.04 at depth 999.
                expectNear(camera.worldToScreenPoint(world), screen, 2e-3f * std::max(1.0f, screen.z / 50));
            }
        }
    }
}

// The matrices the renderer draws with must put things where the point projections say they are.
TEST(CameraProjectionTest, MatricesAgreeWithThePointProjections) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        CameraProjection camera;
        camera.setPose({1, 2, -15}, Quat::euler(10, 25, -5));
        // A portrait screen, so width and height can't be swapped unnoticed.
        camera.setScreenSize(1080, 1920);
        if (ortho) camera.setOrthographic(4, 0.5f, 200);
        else camera.setPerspective(50, 0.5f, 200);
        // This is a copy taken once, so it has to come after the pose, screen size and lens are
        // set.
        const Mat4 viewProjection = camera.viewProjectionMatrix();
        // The first and last depths, 0.5 and 200, lie on the near and far planes themselves.
        for (Vec3 screen : {Vec3{100, 1700, 0.5f}, Vec3{540, 960, 20}, Vec3{1000, 10, 200}}) {
            Vec3 world = camera.screenToWorldPoint(screen);
            // View space looks along +z here, so a point's view z is its screen depth with no
            // change of sign.
            EXPECT_NEAR(camera.viewMatrix().transformPoint(world).z, screen.z, 1e-3f * screen.z);
            Vec3 ndc = viewProjection.transformPoint(world);
            // Clip x and y run from -1 to 1, so adding 1 and halving gives the share of the
            // screen: 0 becomes 0.5 * 1080 = 540, the middle column. In perspective this holds
            // only if transformPoint divides by w.
            EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, screen.x, 0.05f);
            EXPECT_NEAR((ndc.y + 1) * 0.5f * 1920, screen.y, 0.05f);
        }
        // Clip depth runs from -1 on the near plane to 1 on the far plane.
        EXPECT_NEAR(viewProjection.transformPoint(camera.screenToWorldPoint({300, 300, 0.5f})).z, -1.0f, 1e-4f);
        EXPECT_NEAR(viewProjection.transformPoint(camera.screenToWorldPoint({300, 300, 200})).z, 1.0f, 1e-4f);
        // The view matrix is the inverse of the camera's own transform.
        expectNear(camera.viewMatrix().transformPoint(camera.position()), {0, 0, 0}, 1e-4f);
    }
}

TEST(CameraProjectionTest, DegenerateSettingsAreRefusedAndTheOldOnesKept) {
    // The refusals below are expected, so they are kept off the console while the capture collects
    // them. The last line of the test turns it on again.
    Log::setConsole(false);
    LogCapture log;
    CameraProjection camera = levelCamera();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(camera.setPerspective(0, 0.3f, 1000));
    EXPECT_FALSE(camera.setPerspective(180, 0.3f, 1000));
    EXPECT_FALSE(camera.setPerspective(nan, 0.3f, 1000));
    EXPECT_FALSE(camera.setPerspective(60, 0, 1000));
    EXPECT_FALSE(camera.setPerspective(60, 5, 5));
    EXPECT_FALSE(camera.setOrthographic(-1, 0.3f, 1000));
    EXPECT_FALSE(camera.setOrthographic(5, 0.3f, inf));
    EXPECT_FALSE(camera.setScreenSize(0, 720));
    EXPECT_FALSE(camera.setScreenSize(1280, nan));
    EXPECT_FALSE(camera.setPose({nan, 0, 0}, Quat::identity()));
    // The position is valid and only the rotation is not. The pose has to be refused as a whole,
    // which the position check below confirms.
    EXPECT_FALSE(camera.setPose({0, 0, 0}, Quat{0, 0, 0, 0}));
    // Eleven refused calls, eleven lines. Another refused call added above has to raise this
    // count.
    EXPECT_EQ(log.lines().size(), 11u);
    EXPECT_TRUE(log.containsSubstring("field of view 180"));
    EXPECT_FALSE(camera.orthographic());
    EXPECT_EQ(camera.fieldOfView(), 60.0f);
    EXPECT_EQ(camera.screenSize(), Vec2(1280, 720));
    // A tolerance of 0 asks for the exact old position.
    expectNear(camera.position(), {0, 0, -10}, 0);
    // Still a working camera, and a point on its own plane does not blow up.
    Vec3 onPlane = camera.worldToScreenPoint({5, 5, -10});
    // The depth is -10 - (-10) = 0, and a plain perspective divide by it would give infinities.
    EXPECT_TRUE(onPlane.isFinite());
    EXPECT_EQ(onPlane.z, 0.0f);
    Log::setConsole(true);
}

}  // namespace
}  // namespace leaprun
