/*
 * Checks the Camera component on objects in a World: which camera counts as the main one, how it
 * projects, and what happens to bad field values. The component adds no geometry of its own to the
 * checks. It takes the pose from its game object, the screen size from the world and the lens from
 * its public fields, so a change to any of these has to show in the next projection call. The
 * tests therefore change objects and fields between calls on one camera.
 */
#include "platform/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"

namespace leaprun {
namespace {

// The object is tagged before the component is added, and the tag defaults to the main camera's,
// so a test has to pass another tag to get a camera that main() passes over.
Camera* addCamera(World& world, const char* name, const char* tag = Camera::kMainCameraTag) {
    GameObject* o = world.createObject(name);
    o->setTag(tag);
    return o->addComponent<Camera>();
}

TEST(CameraTest, MainCameraIsTheFirstActiveEnabledOneTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::main(world), nullptr);
    // A camera alone is not enough: without the tag, main() still finds none.
    Camera* untagged = addCamera(world, "Minimap", "Untagged");
    EXPECT_EQ(Camera::main(world), nullptr);
    Camera* first = addCamera(world, "First");
    Camera* second = addCamera(world, "Second");
    EXPECT_EQ(Camera::main(world), first);
    first->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(world), second);
    second->setEnabled(false);
    EXPECT_EQ(Camera::main(world), nullptr);
    second->setEnabled(true);
    first->gameObject()->setActive(true);
    EXPECT_EQ(Camera::main(world), first);  // enabled last, first in scene order
    second->setEnabled(false);
    // A camera under a tagged parent is not the main camera by inheritance.
    untagged->gameObject()->setParent(first->gameObject());
    first->gameObject()->setTag("Untagged");
    EXPECT_EQ(Camera::main(world), nullptr);
}

TEST(CameraTest, ProjectsThroughItsObjectAndTheWorldScreen) {
    World world;
    world.setScreenSize({1080, 1920});
    Camera* camera = addCamera(world, "Main Camera");
    camera->gameObject()->setPosition({4, 1, -10});
    // The lower-left corner at the play plane's depth, as the screen-limit checks take it.
    const float halfHeight = std::tan(30.0f * kDegToRad) * 10.0f;
    Vec3 corner = camera->screenToWorldPoint({0, 0, 10});
    // The half height at depth 10 is 5.77 and the portrait aspect 0.5625, so the corner lies 3.25
    // left of the camera's x: 4 - 3.25 = 0.75.
    EXPECT_NEAR(corner.x, 4 - halfHeight * 1080.0f / 1920.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 1 - halfHeight, 1e-4f);
    EXPECT_NEAR(corner.z, 0, 1e-4f);
    EXPECT_EQ(camera->screenSize(), Vec2(1080, 1920));

    // Turning the object turns the camera: looking along -x, the screen's centre lies at -x.
    camera->gameObject()->setRotation(Quat::euler(0, -90, 0));
    Vec3 centre = camera->screenToWorldPoint({540, 960, 3});
    // Three units along -x from the camera at x = 4 gives 1, while z stays at the camera's -10.
    EXPECT_NEAR(centre.x, 1, 1e-4f);
    EXPECT_NEAR(centre.z, -10, 1e-4f);

    camera->orthographic = true;
    // Facing +z again, so the heights and depths below can be read straight from world y and z.
    camera->gameObject()->setRotation(Quat::identity());
    Vec3 top = camera->screenToWorldPoint({540, 1920, 10});
    EXPECT_NEAR(top.y, 1 + 5, 1e-4f);  // orthographicSize is half the height
    Vec3 screen = camera->worldToScreenPoint({4, 1 + 2.5f, 5});
    // The point is 2.5 above the camera, half of the half height 5, so it shows three quarters of
    // the way up, at pixel 1440. Its depth is 5 - (-10) = 15.
    EXPECT_NEAR(screen.y, 1920 * 0.75f, 1e-2f);
    EXPECT_NEAR(screen.z, 15, 1e-4f);
}

TEST(CameraTest, DegenerateDesignerValuesFallBackToDefaultsWithOneWarning) {
    Log::setConsole(false);
    LogCapture log;
    World world;
    Camera* camera = addCamera(world, "Main Camera");
    camera->fieldOfView = 0;
    camera->nearClipPlane = NAN;
    CameraProjection p = camera->projection();
    EXPECT_EQ(p.fieldOfView(), 60.0f);
    EXPECT_EQ(p.nearClip(), 0.3f);
    // The results are dropped. These calls build on the same bad fields again and must not add a
    // second warning.
    camera->screenToWorldPoint({1, 2, 3});
    camera->worldToScreenPoint({1, 2, 3});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("Main Camera"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("field of view 0"), std::string::npos) << log.lines()[0].text;
    Log::setConsole(true);
}

TEST(CameraTest, DesignerFieldsAndDefaults) {
    Camera camera;
    Json dumped;
    dumpFields(&camera, ComponentRegistry::of<Camera>().fields(), dumped);
    EXPECT_EQ(dumped["orthographic"], false);
    EXPECT_EQ(dumped["fieldOfView"], 60.0);
    EXPECT_EQ(dumped["orthographicSize"], 5.0);
    // 0.3 has no exact float, so the value read back as a double is slightly off. The other
    // numbers are exact in both types and can be compared with ==.
    EXPECT_NEAR(dumped["nearClipPlane"].get<double>(), 0.3, 1e-7);
    EXPECT_EQ(dumped["farClipPlane"], 1000.0);
    EXPECT_EQ(dumped["backgroundColor"].size(), 4u);
    EXPECT_EQ(ComponentRegistry::find("Camera"), &ComponentRegistry::of<Camera>());
}

}  // namespace
}  // namespace leaprun
