#include <gtest/gtest.h>

#include <cmath>

#include "objects/falling_platform_on_stand.h"
#include "objects/jump_zone_obj.h"
#include "objects/simple_pathed_moving.h"
#include "objects/teleport_portal.h"
#include "objects/the_spring.h"
#include "platform/look/mesh_renderer.h"
#include "platform/physics/rigidbody.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class Platforms : public PlayerFixture {
protected:
    explicit Platforms(const std::string& fixture = "course") : PlayerFixture(fixture) {}

    GameObject* place(const char* templatePath, Vec3 at) {
        return world.instantiate(loader.loadTemplate(world, templatePath), at, Quat::identity());
    }
    // Runs until game time reaches t.
    void until(double t) {
        while (world.time().time + 1e-9 < t) frames(1);
    }
};

// --- falling platforms: the character stands in mid-air on one (no floor in the riding fixture)

class FallingPlatforms : public Platforms {
protected:
    FallingPlatforms() : Platforms("mid_air") {}
};

TEST_F(FallingPlatforms, OneDropWhileStoodOnThenBackInPlaceWithItsFirstRotation) {
    GameObject* platform = place("templates/platforms/falling_platform.json", {0, 3, 0});
    platform->setRotation(Quat::euler(0, 0, 4));
    auto* falling = platform->getComponent<FallingPlatformOnStand>();
    Rigidbody* body = platform->getComponent<Rigidbody>();
    const Vec3 placed = platform->position();
    // The view far below, so the character falling after it stays alive and keeps landing on it.
    world.find("Main Camera")->setPosition({0, -150, -10});
    while (!falling->isWorking) frames(1);
    const double firstContact = world.time().time;
    until(firstContact + 0.95);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_NEAR(platform->position().y, placed.y, 1e-4f);
    until(firstContact + 1.1);
    EXPECT_FALSE(body->isKinematic);
    until(firstContact + 2);
    EXPECT_LT(platform->position().y, placed.y - 1);  // falling, with the character on it all along
    until(firstContact + 4.95);
    EXPECT_TRUE(falling->isWorking);  // standing on it again during the fall started nothing new
    until(firstContact + 5.1);
    EXPECT_FALSE(falling->isWorking);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(approxEqual(platform->position(), placed));
    EXPECT_NEAR(platform->rotation().toEuler().z, 4, 0.01f);
    frames(60);
    EXPECT_TRUE(approxEqual(platform->position(), placed));  // kinematic again: it stays
}

// --- pathed movers: bare objects, no collider needed

class PathedMovers : public Platforms {
protected:
    SimplePathedMoving* mover(std::vector<Vec3> waypoints, Vec3 at = {0, 10, 0}) {
        GameObject* o = world.createObject("Mover");
        o->setPosition(at);
        auto* m = o->addComponent<SimplePathedMoving>();
        m->use = true;
        m->easeAmount = 0;
        m->localWaypoints = std::move(waypoints);
        return m;
    }
    float x(SimplePathedMoving* m) { return m->position().x; }
};

TEST_F(PathedMovers, TwoWaypointsRunBackAndForthWithTheirWaits) {
    SimplePathedMoving* m = mover({{0, 0, 0}, {4, 0, 0}});
    m->waitTime = 1;
    frames(1);  // first frame: waypoints fixed
    const double t0 = world.time().time;
    struct Sample {
        double at;
        float x;
    };
    // 2 s a leg at 2 units/s, a 1 s wait at each end.
    const Sample samples[] = {{1, 2}, {2.2, 4}, {2.9, 4}, {4, 2}, {5.2, 0}, {5.9, 0}, {7, 2}};
    for (const Sample& s : samples) {
        until(t0 + s.at);
        EXPECT_NEAR(x(m), s.x, 0.1f) << "at " << s.at << " s";
    }
    EXPECT_TRUE(m->finishWay);
}

TEST_F(PathedMovers, ACyclicPathRunsRoundItsLoop) {
    SimplePathedMoving* m = mover({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    m->cyclic = true;
    frames(1);
    const double t0 = world.time().time;
    const double diagonal = std::sqrt(8.0) / 2;
    struct Sample {
        double at;
        Vec2 p;
    };
    const Sample samples[] = {{1, {2, 0}}, {2, {2, 2}}, {2 + diagonal, {0, 0}}, {3 + diagonal, {2, 0}}};
    for (const Sample& s : samples) {
        until(t0 + s.at);
        // Within a physics step (0.04 units) of the corner, steps and frames being out of phase.
        EXPECT_NEAR(m->position().x, s.p.x, 0.1f) << "at " << s.at << " s";
        EXPECT_NEAR(m->position().y - 10, s.p.y, 0.1f) << "at " << s.at << " s";
    }
}

TEST_F(PathedMovers, WithoutLoopingItStopsAtTheLastWaypoint) {
    SimplePathedMoving* m = mover({{0, 0, 0}, {3, 0, 0}});
    m->isLoop = false;
    frames(1);
    until(world.time().time + 5);
    EXPECT_FLOAT_EQ(x(m), 3);
    EXPECT_TRUE(m->finishWay);
    EXPECT_FALSE(m->enabled());
}

TEST_F(PathedMovers, EaseAmountShapesEachLeg) {
    // A quarter of the way through a 2 s leg: linear at 0, slower at the start with the default.
    const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {0.5f, 4 * 0.125f / (0.125f + 0.649519f)}};
    for (auto [ease, expected] : cases) {
        SimplePathedMoving* m = mover({{0, 0, 0}, {4, 0, 0}}, {0, 10 + ease * 4, 0});
        m->easeAmount = ease;
        frames(1);
        const double t0 = world.time().time;
        until(t0 + 0.5);
        EXPECT_NEAR(x(m), expected, 0.06f) << "easeAmount " << ease;
    }
}

TEST_F(PathedMovers, UnusedEmptyAndSingleWaypointMovers) {
    SimplePathedMoving* unused = mover({{0, 0, 0}, {4, 0, 0}});
    unused->use = false;
    GameObject* unusedObject = unused->gameObject();
    SimplePathedMoving* empty = mover({}, {0, 20, 0});
    SimplePathedMoving* single = mover({{1, 1, 0}}, {0, 30, 0});
    GameObject* singleObject = single->gameObject();
    frames(120);
    EXPECT_EQ(unusedObject->getComponent<SimplePathedMoving>(), nullptr);  // removed itself
    EXPECT_TRUE(approxEqual(unusedObject->position(), Vec3{0, 10, 0}));
    EXPECT_TRUE(approxEqual(empty->position(), Vec3{0, 20, 0}));
    EXPECT_TRUE(approxEqual(singleObject->position(), Vec3{1, 31, 0}));
}

// --- springs, jump zones and portals on the course

TEST_F(Platforms, ASpringLaunchesEachLandingAndIsWornUntilTheRebirth) {
    GameObject* spring = place("templates/platforms/spring.json", {0, 0, 0});
    player().setPosition({0, 1.5f, 0});
    manager().gameState = GameState::Playing;  // bounces allowed; the run not started, so it stays put
    auto* pad = spring->getComponent<TheSpring>();
    int launches = 0;
    float highest = 0;
    bool wasRising = false;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        const bool rising = player().velocity.y > 10;
        if (rising && !wasRising) ++launches;
        wasRising = rising;
        highest = std::max(highest, player().position().y);
    }
    EXPECT_GE(launches, 2);
    EXPECT_EQ(oneShots("sounds/spring.wav"), launches);  // a boing per landing
    EXPECT_GT(highest, 0.5f + 5 - 0.2f);  // 5 units above the pad's top (and the jump's own first move)
    EXPECT_LT(highest, 0.5f + 5 + 0.6f);
    EXPECT_TRUE(pad->anim->getBool("isWorked"));
    GameManager::playerRebornEvent();
    EXPECT_FALSE(pad->anim->getBool("isWorked"));
}

TEST_F(Platforms, AJumpZoneLightsWhileInsideShowsItsArrowOnceAndGivesOneMidAirJump) {
    GameObject* zone = place("templates/platforms/jump_zone.json", {5, 3, 0});
    auto* jz = zone->getComponent<JumpZoneObj>();
    jz->slowMotion = true;
    GameObject* arrow = zone->find("Arrow");
    frames(1);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(jz->meshRenderer->color, jz->inActiveColor);
    settleAndPlay();
    for (int i = 0; i < 30; ++i) frames(1);  // up to speed
    key(Key::Space, true);
    frames(1);
    key(Key::Space, false);
    while (!player().isInJumpZone && player().position().x < 8) frames(1);
    ASSERT_TRUE(player().isInJumpZone);
    EXPECT_FLOAT_EQ(world.timeScale(), 0.1f);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(jz->meshRenderer->color, jz->activeColor);
    frames(3);
    key(Key::Space, true);  // the mid-air jump
    frames(1);
    key(Key::Space, false);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
    EXPECT_FALSE(player().isInJumpZone);
    while (player().lastJumpZoneObj.get() != jz && player().position().x < 12) frames(1);
    EXPECT_EQ(jz->meshRenderer->color, jz->inActiveColor);
    EXPECT_TRUE(arrow->activeSelf());  // stays shown
}

TEST_F(Platforms, ADefaultPortalMovesTheCharacterTwoOnAtItsHeightKeepingItsRun) {
    GameObject* pair = place("templates/platforms/portal_pair.json", {4, 0.5f, 0});
    auto* entry = pair->find("Entry")->getComponent<TeleportPortal>();
    entry->localNextPoint = TeleportPortal{}.localNextPoint;  // the default, (2, 0)
    settleAndPlay();
    float before = 0, speed = 0;
    while (oneShots("sounds/teleport.wav") == 0 && player().position().x < 10) {
        before = player().position().x;
        speed = player().velocity.x;
        frames(1);
    }
    ASSERT_EQ(oneShots("sounds/teleport.wav"), 1);
    // From the portal's own position, plus what the character ran in the rest of the frame.
    EXPECT_LT(before, 4);
    EXPECT_NEAR(player().position().x, 4 + 2 + speed * kFrame, 0.05f);
    EXPECT_NEAR(player().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(player().velocity.x, speed, 0.2f);
}

}  // namespace
}  // namespace leaprun::test
