#include <gtest/gtest.h>

#include <cmath>

#include "objects/rotator_helper.h"
#include "objects/simple_pathed_moving.h"
#include "platform/physics/mover_hit.h"
#include "platform/physics/rigidbody.h"
#include "player/parent_helper.h"
#include "player/player_detect_moving_platform.h"
#include "player/player_fixture.h"

namespace leaprun::test {

// Moves its object by a constant velocity every frame: a platform whose every frame has a displacement.
class SteadyMover final : public Behaviour {
public:
    Vec3 velocity{};
    template <class V>
    void visit(V&) {}
    void onUpdate() override { gameObject()->translate(velocity * time().deltaTime); }
};
LEAPRUN_COMPONENT(SteadyMover);

namespace {

class Riding : public PlayerFixture {
protected:
    Riding() : PlayerFixture("mid_air") {}

    PlayerDetectMovingPlatform& rider() { return *player().getComponent<PlayerDetectMovingPlatform>(); }

    // A kinematic slab whose top is at y 3, centred on x (under the character by default).
    GameObject* slab(Vec3 size = {4, 0.5f, 4}, float x = 0) {
        GameObject* o = box("Platform", "Platform", {x - size.x / 2, 3 - size.y, -size.z / 2}, {x + size.x / 2, 3, size.z / 2});
        o->addComponent<Rigidbody>()->setKinematic(true);
        return o;
    }
    // A slab travelling once along `leg` at 2 units/s, linearly.
    GameObject* pathed(Vec3 leg) {
        GameObject* o = slab();
        auto* path = o->addComponent<SimplePathedMoving>();
        path->use = true;
        path->easeAmount = 0;
        path->localWaypoints = {{0, 0, 0}, leg};
        return o;
    }
    void startLevel() { manager().gameState = GameState::Playing; }  // jumps allowed; the run not started
};

class RidingLegs : public Riding, public ::testing::WithParamInterface<Vec3> {};

TEST_P(RidingLegs, AStandingRiderStaysOnAndCanJumpFromAPlatform) {
    GameObject* platform = pathed(GetParam());
    const Vec3 start = platform->position();
    frames(10);  // landed and anchored
    ASSERT_EQ(rider().activePlatform.get(), platform);
    const Vec3 offset = player().position() - platform->position();
    int groundedFrames = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        groundedFrames += player().isGrounded;
        const Vec3 now = player().position() - platform->position();
        // Never sinks into it or floats off it by more than the mover's skin width, never slips along.
        ASSERT_NEAR(now.y, offset.y, mover().skinWidth) << "frame " << i;
        ASSERT_NEAR(now.x, offset.x, 0.05f) << "frame " << i;
    }
    EXPECT_GT((platform->position() - start).length(), 1.9f);  // it did travel 2 units
    EXPECT_EQ(groundedFrames, 60);
    startLevel();
    player().Jump(-1);
    frames(15);
    EXPECT_GT(player().position().y - platform->position().y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(UpDownAndSideways, RidingLegs,
                         ::testing::Values(Vec3{6, 0, 0}, Vec3{-6, 0, 0}, Vec3{0, 4, 0}, Vec3{0, -4, 0}));

TEST_F(Riding, AfterLeavingAPlatformTheLastCarryFadesOut) {
    // The view far below, so the fall that follows does not leave the screen and kill the character.
    world.find("Main Camera")->setPosition({0, -150, -10});
    GameObject* platform = slab();
    platform->addComponent<SteadyMover>()->velocity = {2, 0, 0};
    frames(30);
    ASSERT_EQ(rider().activePlatform.get(), platform);
    EXPECT_NEAR(rider().moveDirection.x, 2.0f / 60, 1e-3f);

    world.destroy(platform);  // gone under the character's feet: the carry ends on the next frame
    frames(1);
    EXPECT_EQ(rider().activePlatform.get(), nullptr);
    float previous = rider().moveDirection.x;
    EXPECT_NEAR(previous, 2.0f / 60 * (1 - kFrame), 1e-3f);
    const float x0 = player().position().x;
    int driftFrames = 1;
    for (; driftFrames < 200 && rider().moveDirection.length() > 0.01f; ++driftFrames) {
        frames(1);
        EXPECT_NEAR(rider().moveDirection.x / previous, 1 - kFrame, 1e-4f);  // about 1.7 % less each frame
        previous = rider().moveDirection.x;
    }
    // About 1.4 units in all (counting the first faded frame), stopping after a little more than a second.
    EXPECT_NEAR(player().position().x - x0 + 2.0f / 60 * (1 - kFrame), 1.4f, 0.1f);
    EXPECT_GT(driftFrames, 60);
    EXPECT_LT(driftFrames, 80);
    const float stopped = player().position().x;
    frames(30);
    EXPECT_FLOAT_EQ(player().position().x, stopped);
}

TEST_F(Riding, TurningPlatformsCarryTheRiderRoundButTiltingOnesNeverTiltIt) {
    // A rider with no controller of its own, so nothing else sets its facing: landed on a turntable
    // about the vertical axis, 1 unit off its centre.
    GameObject* table = slab({4, 0.5f, 4}, 20);
    GameObject* bare = world.createObject("Rider");
    bare->setPosition({21, 3.05f, 0});
    auto* capsule = bare->addComponent<CapsuleMover>();
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    capsule->center = {0, 0.9f, 0};
    auto* carry = bare->addComponent<PlayerDetectMovingPlatform>();
    frames(1);
    capsule->move({0, -0.1f, 0});
    ASSERT_EQ(carry->activePlatform.get(), table);
    auto* spin = table->addComponent<RotatorHelper>();
    spin->rotateVector = {0, 1, 0};
    spin->rotateSpeed = 90;
    frames(20);  // a third of a second: 30 degrees
    const float turned = table->rotation().toEuler().y;
    EXPECT_NEAR(bare->rotation().toEuler().y, turned, 1.5f + 0.1f);  // the turntable's last turn comes next frame
    const Vec3 fromCentre = bare->position() - table->position();
    EXPECT_NEAR(Vec2(fromCentre.x, fromCentre.z).length(), 1.0f, 0.05f);
    EXPECT_GT(std::fabs(fromCentre.z), 0.3f);  // round the centre, not along x

    // A wheel in the play plane: the anchor moves with it, the rider stays upright.
    spin->rotateVector = {0, 0, 1};
    spin->rotateSpeed = 20;
    table->setRotation(Quat::identity());
    bare->setRotation(Quat::identity());
    const Vec3 start = bare->position();
    for (int i = 0; i < 30; ++i) {
        frames(1);
        const Vec3 e = bare->rotation().toEuler();
        EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 1e-3f);
        EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-3f);
    }
    EXPECT_GT((bare->position() - start).length(), 0.1f);
}

TEST_F(Riding, ContactsThatAreNoLandingLetGoOfThePlatform) {
    GameObject* platform = slab({20, 0.5f, 4});
    frames(10);
    ASSERT_EQ(rider().activePlatform.get(), platform);
    // Mostly sideways, onto the same walkable top.
    MoverHit sideways;
    sideways.gameObject = platform;
    sideways.moveDirection = Vec3{1, -0.8f, 0}.normalized();
    sideways.normal = Vec3::up();
    rider().onMoverHit(sideways);
    EXPECT_EQ(rider().activePlatform.get(), nullptr);
    frames(5);
    ASSERT_EQ(rider().activePlatform.get(), platform);  // the next fall anchors it again
    // Straight down onto a steep wall.
    MoverHit steep;
    steep.gameObject = platform;
    steep.moveDirection = Vec3::down();
    steep.normal = Vec3{0.92f, 0.4f, 0}.normalized();
    rider().onMoverHit(steep);
    EXPECT_EQ(rider().activePlatform.get(), nullptr);
}

TEST_F(Riding, AParentHelperVolumeCarriesTheCharacterInTheHierarchy) {
    GameObject* holder = world.createObject("Holder");
    GameObject* platform = slab({6, 0.5f, 4});
    platform->setParent(holder);
    GameObject* volume = box("Carry", "Default", {-3, 3, -2}, {3, 5, 2}, "", true);
    volume->setParent(platform);
    volume->addComponent<ParentHelper>();
    player().gameObject()->setParent(holder);  // wherever it was before, it leaves to the top level
    frames(3);
    EXPECT_EQ(player().gameObject()->parent(), volume);
    player().setPosition({0, 6, 0});  // out of the volume
    frames(3);
    EXPECT_EQ(player().gameObject()->parent(), nullptr);
}

}  // namespace
}  // namespace leaprun::test
