#include "platform/physics/capsule_motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "support/debug_assert.h"

using namespace leaprun;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kGravity = -35;  // the character's own pull, far stronger than the world's

// A level with a floor whose top is y = 0; the mover's position is the bottom of its capsule.
struct Level {
    PhysicsWorld world;
    ColliderId floor;
    MoverSettings settings;

    Level() { floor = box({0, -0.5f, 0}, {400, 1, 10}); }

    ColliderId box(Vec3 center, Vec3 size, Quat rotation = {}, bool trigger = false) {
        ColliderDesc d;
        d.shape = ShapeDesc::box(size);
        d.position = center;
        d.rotation = rotation;
        d.trigger = trigger;
        std::string error;
        ColliderId id = world.add(d, error);
        EXPECT_TRUE(id.valid()) << error;
        return id;
    }

    // The game's ground test: a sphere of 0.9 radius cast down from one unit above the feet.
    bool grounded(const CapsuleMotion& m, PhysicsHit* out = nullptr) const {
        PhysicsHit hit;
        Vec3 p = m.position();
        if (!world.sphereCast(p + Vec3{0, 1, 0}, m.settings().radius * 0.9f, Vec3::down(), 1, hit)) return false;
        if (out) *out = hit;
        return p.y - hit.point.y <= m.settings().skinWidth + 0.01f;
    }
};

// Runs the way the character does: gravity accumulates while airborne, is cleared on landing, and on
// sloped ground the horizontal speed is carried along the surface.
struct Runner {
    Level& level;
    CapsuleMotion& mover;
    Vec3 velocity{};

    void frame(float speedX) {
        PhysicsHit ground;
        bool isGrounded = velocity.y <= 0.1f && level.grounded(mover, &ground);
        velocity.x = speedX;
        if (isGrounded && velocity.y < 0) velocity.y = 0;
        else velocity.y += kGravity * kDt;
        Vec3 v = velocity;
        if (isGrounded && !approxEqual(ground.normal, Vec3::up())) {
            Vec3 s{ground.normal.y, -ground.normal.x, 0};
            v = {s.x * v.x, s.y * v.x, 0};
        }
        mover.move(v * kDt, kDt);
    }
};

// Plain walking with a pull that builds up until the mover reports ground, with no slope rule: what
// the mover does by itself.
struct Walker {
    CapsuleMotion& mover;
    float fall = 0;

    void frame(float speedX) {
        fall += kGravity * kDt;
        MoveFlags flags = mover.move(Vec3{speedX, fall, 0} * kDt, kDt);
        if (flags.below) fall = 0;
    }
};

float gapBelow(const Level& level, const CapsuleMotion& m) {
    PhysicsHit hit;
    EXPECT_TRUE(level.world.raycast(m.position() + Vec3{0, 0.01f, 0}, Vec3::down(), 10, hit));
    return m.position().y - hit.point.y;
}

}  // namespace

// The ground test reads (y - hit.y) <= skin + 0.01: a capsule that sank or bounced under the pull
// would flicker between grounded and airborne.
TEST(CapsuleMotion, RestsWithinTheSkinUnderGravityForTenThousandFrames) {
    Level level;
    CapsuleMotion mover(level.world, level.settings, {2, 0.5f, 0}, nullptr);
    Runner run{level, mover};
    for (int i = 0; i < 60; ++i) run.frame(0);  // drop onto the floor
    for (int i = 0; i < 10000; ++i) {
        run.frame(0);
        float gap = gapBelow(level, mover);
        ASSERT_GE(gap, 0.0f) << "frame " << i;
        ASSERT_LE(gap, level.settings.skinWidth + 0.01f) << "frame " << i;
        ASSERT_TRUE(level.grounded(mover)) << "frame " << i;
    }
    EXPECT_NEAR(mover.position().x, 2.0f, 1e-5f);
}

TEST(CapsuleMotion, ClimbsAndDescendsAThirtyDegreeSlopeWithoutLeavingIt) {
    Level level;
    // A ramp rising to the right from x = 5 to x = 15, 30 degrees, on top of the floor.
    float angle = 30 * kDegToRad;
    float length = 10 / std::cos(angle);
    Vec3 mid{10, 10 * std::tan(angle) * 0.5f, 0};
    Quat tilt = Quat::euler(0, 0, 30);
    level.box(mid + tilt * Vec3{0, -0.5f, 0}, {length, 1, 10}, tilt);
    level.box({20, 10 * std::tan(angle) - 0.5f, 0}, {10, 1, 10});  // the plateau at the top
    CapsuleMotion mover(level.world, level.settings, {2, 0.1f, 0}, nullptr);
    Runner run{level, mover};
    for (int i = 0; i < 30; ++i) run.frame(0);
    int onSlope = 0;
    for (int i = 0; i < 240 && mover.position().x < 18; ++i) {
        run.frame(5);
        if (mover.position().x > 6 && mover.position().x < 14) {
            ++onSlope;
            ASSERT_TRUE(level.grounded(mover)) << "climbing at x " << mover.position().x;
        }
    }
    EXPECT_GT(onSlope, 60);
    EXPECT_GT(mover.position().x, 18.0f);
    EXPECT_NEAR(mover.position().y, 10 * std::tan(angle), level.settings.skinWidth + 0.01f);
    onSlope = 0;
    for (int i = 0; i < 400 && mover.position().x > 2; ++i) {
        run.frame(-5);
        if (mover.position().x > 6 && mover.position().x < 14) {
            ++onSlope;
            ASSERT_TRUE(level.grounded(mover)) << "descending at x " << mover.position().x;
        }
    }
    EXPECT_GT(onSlope, 60);
    EXPECT_LT(mover.position().x, 2.5f);
}

TEST(CapsuleMotion, StandingStillOnASlopeDoesNotCreep) {
    Level level;
    Quat tilt = Quat::euler(0, 0, 30);
    level.box({0, 0, 0}, {20, 1, 10}, tilt);
    // Drop it onto the slope, then let it stand under the pull.
    CapsuleMotion mover(level.world, level.settings, {0, 1.5f, 0}, nullptr);
    Walker walk{mover};
    for (int i = 0; i < 60; ++i) walk.frame(0);
    ASSERT_TRUE(level.grounded(mover));
    Vec3 settled = mover.position();
    for (int i = 0; i < 1000; ++i) walk.frame(0);
    EXPECT_NEAR(mover.position().x, settled.x, 1e-4f);
    EXPECT_NEAR(mover.position().y, settled.y, 1e-4f);
}

TEST(CapsuleMotion, StopsFlushAtWallsAndNeverTunnelsThroughThem) {
    for (float speed : {5.0f, 30.0f, 300.0f}) {
        SCOPED_TRACE(speed);
        Level level;
        level.box({10.1f, 2, 0}, {0.2f, 4, 10});  // a thin wall whose face is x = 10
        CapsuleMotion mover(level.world, level.settings, {2, 0.05f, 0}, nullptr);
        Runner run{level, mover};
        for (int i = 0; i < 240; ++i) {
            run.frame(speed);
            float side = mover.position().x + level.settings.radius;
            ASSERT_LE(side, 10.0f) << "frame " << i;
        }
        float gap = 10 - (mover.position().x + level.settings.radius);
        EXPECT_GE(gap, 0.0f);
        EXPECT_LE(gap, level.settings.skinWidth + 0.01f);
        EXPECT_TRUE(level.grounded(mover));
    }
}

TEST(CapsuleMotion, StepsOntoLowLedgesOnly) {
    struct Case {
        float height;
        bool climbs;
    } cases[] = {{0.1f, true}, {0.25f, true}, {0.4f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Level level;
        level.box({15, c.height * 0.5f, 0}, {10, c.height, 10});  // a block from x = 10
        CapsuleMotion mover(level.world, level.settings, {5, 0.05f, 0}, nullptr);
        Walker walk{mover};
        for (int i = 0; i < 180; ++i) walk.frame(5);
        if (c.climbs) {
            EXPECT_GT(mover.position().x, 11.0f);
            EXPECT_NEAR(mover.position().y, c.height, level.settings.skinWidth + 0.01f);
        } else {
            EXPECT_LT(mover.position().x, 10.0f);  // the rounded bottom may lean over the edge, no more
            EXPECT_LT(mover.position().y, 0.2f);
        }
    }
}

TEST(CapsuleMotion, MoversBlockEachOtherAndQueriesSeeThem) {
    Level level;
    CapsuleMotion a(level.world, level.settings, {0, 0.05f, 0}, nullptr);
    CapsuleMotion b(level.world, level.settings, {3, 0.05f, 0}, nullptr);
    for (int i = 0; i < 120; ++i) a.move({0.1f, 0, 0}, kDt);
    EXPECT_LE(a.position().x, 3 - 2 * level.settings.radius);
    EXPECT_GE(a.position().x, 3 - 2 * level.settings.radius - level.settings.skinWidth - 0.01f);
    PhysicsHit hit;
    ASSERT_TRUE(level.world.raycast({10, 1, 0}, Vec3::left(), 20, hit));
    EXPECT_EQ(hit.collider, b.collider());
}

TEST(CapsuleMotion, CollisionSwitchedOffPassesThroughAndTriggersNothing) {
    Level level;
    level.box({5, 2, 0}, {0.2f, 4, 10});
    ColliderId zone = level.box({8, 1, 0}, {1, 2, 10}, {}, true);
    CapsuleMotion mover(level.world, level.settings, {2, 0.05f, 0}, nullptr);
    mover.setCollisionEnabled(false);
    for (int i = 0; i < 100; ++i) {
        mover.move({0.1f, 0, 0}, kDt);
        level.world.step(0.02f);
        ASSERT_TRUE(level.world.takeTriggerEvents().empty());
    }
    EXPECT_NEAR(mover.position().x, 12.0f, 1e-4f);
    PhysicsHit hit;
    EXPECT_FALSE(level.world.raycast({12, 1, -5}, Vec3::forward(), 10, hit));
    mover.setPosition({8, 0.05f, 0});
    mover.setCollisionEnabled(true);
    level.world.step(0.02f);
    auto events = level.world.takeTriggerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].trigger, zone);
    EXPECT_EQ(events[0].other, mover.collider());
}

TEST(CapsuleMotion, ReportsEverySurfaceTouchedAndFirstContacts) {
    Level level;
    ColliderId wall = level.box({4.1f, 2, 0}, {0.2f, 4, 10});
    CapsuleMotion mover(level.world, level.settings, {2, 0.05f, 0}, nullptr);
    std::vector<MoverContact> hits;
    auto record = [&](const MoverContact& c) { hits.push_back(c); };

    mover.move({0.1f, 0, 0}, kDt, record);  // along the floor
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, level.floor);
    EXPECT_NEAR(hits[0].moveDirection.x, 1.0f, 1e-6f);
    EXPECT_LT((hits[0].normal - Vec3::up()).sqrLength(), 1e-10f);
    auto contacts = level.world.takeContactEvents();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].other, level.floor);

    hits.clear();
    mover.move({0, -0.01f, 0}, kDt, record);  // straight down onto it
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_LT(hits[0].moveDirection.y, -0.99f);
    EXPECT_TRUE(level.world.takeContactEvents().empty());  // still the same touch

    hits.clear();
    mover.move({0, 0, 0}, kDt, record);  // no move, no report (a platform rider reads every report)
    EXPECT_TRUE(hits.empty());

    hits.clear();
    mover.move({3, 0, 0}, kDt, record);  // into the wall
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, wall);
    EXPECT_LT((hits[0].normal - Vec3::left()).sqrLength(), 1e-10f);
    EXPECT_NEAR(hits[0].point.x, 4.0f, 1e-4f);
    contacts = level.world.takeContactEvents();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].other, wall);
}

TEST(CapsuleMotion, VelocityIsTheLastDisplacementOverItsFrameTime) {
    Level level;
    CapsuleMotion mover(level.world, level.settings, {0, 0.05f, 0}, nullptr);
    mover.move({0.1f, 0, 0}, 0.02f);
    EXPECT_NEAR(mover.velocity().x, 5.0f, 1e-4f);
    mover.move({0.1f, 0, 0}, 0);
    EXPECT_EQ(mover.velocity(), Vec3::zero());
    Vec3 before = mover.position();
    mover.move({0.0005f, 0, 0}, kDt);  // below the minimum move
    EXPECT_EQ(mover.position(), before);
}

TEST(CapsuleMotion, RefusesNonFiniteInputAndDegenerateSettings) {
    Level level;
    CapsuleMotion mover(level.world, level.settings, {0, 0.05f, 0}, nullptr);
    LogCapture log;
    Vec3 before = mover.position();
    mover.move({NAN, 0, 0}, kDt);
    mover.move({INFINITY, 0, 0}, kDt);
    mover.move({1, 0, 0}, NAN);
    mover.setPosition({0, NAN, 0});
    EXPECT_EQ(mover.position(), before);
    EXPECT_EQ(log.lines().size(), 4u);
    MoverSettings bad = level.settings;
    bad.radius = 0;
    std::string error;
    EXPECT_FALSE(mover.setSettings(bad, error));
    EXPECT_NE(error.find("radius"), std::string::npos);
    bad = level.settings;
    bad.height = -1;
    EXPECT_FALSE(mover.setSettings(bad, error));
    EXPECT_EQ(mover.settings().radius, level.settings.radius);
}

// Calls that only wrong code makes stop a debug build at the call.
TEST(CapsuleMotionDeathTest, WrongCallsStopADebugBuild) {
    LEAPRUN_EXPECT_ASSERT(
        {
            Level level;
            level.box({1, 1, 0}, {1, 2, 1});
            CapsuleMotion mover(level.world, level.settings, {0, 0.05f, 0}, nullptr);
            mover.move({2, 0, 0}, kDt, [&](const MoverContact&) { mover.move({0, 1, 0}, kDt); });
        },
        "cannot be moved from inside its own hit callback");
    LEAPRUN_EXPECT_ASSERT(
        {
            Level level;
            ColliderDesc d;
            d.shape = ShapeDesc::box({1, 1, 1});
            d.layer = 32;
            std::string error;
            level.world.add(d, error);
        },
        "collider layers are 0 to 31");
    LEAPRUN_EXPECT_ASSERT(
        {
            Level level;
            level.world.setLayer(level.floor, -1);
        },
        "collider layers are 0 to 31");
}

TEST(CapsuleMotion, PushesOutOfAColliderThatMovedIntoIt) {
    Level level;
    CapsuleMotion mover(level.world, level.settings, {0, 0.05f, 0}, nullptr);
    ColliderId platform = level.box({0, -10, 0}, {2, 0.5f, 2});
    level.world.setTransform(platform, {0, 0.2f, 0}, {});  // rises through the capsule's feet
    mover.move({0, -0.01f, 0}, kDt);
    EXPECT_GE(mover.position().y, 0.45f - 1e-3f);
    EXPECT_LE(mover.position().y, 0.45f + level.settings.skinWidth + 0.01f);
}

// Vertical counterparts of the wall test: a fast fall lands on a thin platform, a jump stops under a
// ceiling, both at the skin width.
TEST(CapsuleMotion, LandsOnThinPlatformsAndStopsUnderCeilings) {
    Level level;
    level.box({0, 5.1f, 0}, {6, 0.2f, 10});  // top at 5.2
    level.box({0, 9.1f, 0}, {6, 0.2f, 10});  // underside at 9
    CapsuleMotion faller(level.world, level.settings, {0, 8.9f - 2, 0}, nullptr);
    faller.move({0, 5, 0}, kDt);  // a jump far into the ceiling
    MoveFlags up = faller.move({0, 5, 0}, kDt);
    EXPECT_TRUE(up.above);
    float headGap = 9 - (faller.position().y + 2);
    EXPECT_GE(headGap, 0.0f);
    EXPECT_LE(headGap, level.settings.skinWidth + 0.01f);

    CapsuleMotion drop(level.world, level.settings, {-2.2f, 20, 0}, nullptr);
    for (int i = 0; i < 30; ++i) drop.move({0, -30 * kDt, 0}, kDt);  // 30 units/s from above the ceiling
    float gap = drop.position().y - 9.2f;  // it lands on the ceiling slab's top first
    EXPECT_GE(gap, 0.0f);
    EXPECT_LE(gap, level.settings.skinWidth + 0.01f);
    EXPECT_TRUE(drop.isGrounded());
}

// A character created on the ground (a spawn or a continue at a checkpoint) stands exactly on the
// floor. Sweeping along the face it touches is a graze, not a hit: taken for a hit, it held the capsule
// in place at some heights of the level and not at others.
TEST(CapsuleMotion, WalksAlongAFloorItWasPlacedExactlyOnAtAnyHeight) {
    for (float floorY : {0.0f, -3.0f, 10.0f, 19.0f, 20.0f}) {
        SCOPED_TRACE(floorY);
        Level level;
        level.world.remove(level.floor);
        level.box({50, floorY - 0.5f, 0}, {200, 1, 4});
        level.settings.height = 1.8f;  // the characters' capsule
        level.settings.radius = 0.4f;
        level.settings.center = {0, 0.9f, 0};
        CapsuleMotion mover(level.world, level.settings, {0, floorY, 0}, nullptr);
        Runner run{level, mover};
        for (int i = 0; i < 120; ++i) run.frame(5);
        EXPECT_NEAR(mover.position().x, 10, 1e-3f);
        EXPECT_GE(gapBelow(level, mover), 0.0f);
        EXPECT_LE(gapBelow(level, mover), level.settings.skinWidth + 0.01f);
    }
}
