#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/log.h"

using namespace leaprun;

namespace {

ColliderId addBox(PhysicsWorld& w, Vec3 position, Vec3 size, Quat rotation = {}, int layer = 0, bool trigger = false) {
    ColliderDesc d;
    d.shape = ShapeDesc::box(size);
    d.position = position;
    d.rotation = rotation;
    d.layer = layer;
    d.trigger = trigger;
    std::string error;
    ColliderId id = w.add(d, error);
    EXPECT_TRUE(id.valid()) << error;
    return id;
}

ColliderId addShape(PhysicsWorld& w, const ShapeDesc& shape, Vec3 position, Quat rotation = {}) {
    ColliderDesc d;
    d.shape = shape;
    d.position = position;
    d.rotation = rotation;
    std::string error;
    ColliderId id = w.add(d, error);
    EXPECT_TRUE(id.valid()) << error;
    return id;
}

std::shared_ptr<TriangleMesh> floorMesh(float half, float y) {
    auto m = std::make_shared<TriangleMesh>();
    m->vertices = {{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}};
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

enum class Query { Ray, Sphere, Capsule };

struct FlatCase {
    const char* name;
    Query query;
    bool meshFloor;
    Vec3 origin;        // ray origin or sphere/capsule centre
    float expected;     // travel until contact
};

}  // namespace

// The game compares ground normals to straight up with a 1e-10 squared tolerance and distances with
// thresholds a few hundredths wide, so flat faces must come back exact, far from the origin too.
TEST(PhysicsQueries, FlatFacesGiveExactNormalsAndDistances) {
    const FlatCase cases[] = {
        {"ray on box", Query::Ray, false, {0.3f, 5, 0.2f}, 5.0f},
        {"sphere on box", Query::Sphere, false, {0.37f, 3, -0.1f}, 3.0f - 0.45f},
        {"capsule on box", Query::Capsule, false, {-0.8f, 4, 0.4f}, 4.0f - 1.0f},
        {"sphere on box far along x", Query::Sphere, false, {412.37f, 3, 0}, 3.0f - 0.45f},
        {"ray on mesh", Query::Ray, true, {0.3f, 5, 0.2f}, 5.0f},
        {"sphere on mesh", Query::Sphere, true, {0.37f, 3, -0.1f}, 3.0f - 0.45f},
        {"capsule on mesh", Query::Capsule, true, {412.1f, 4, 0.4f}, 4.0f - 1.0f},
    };
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        if (c.meshFloor) addShape(w, ShapeDesc::triangles(floorMesh(1000, 0)), {});
        else addBox(w, {c.origin.x, -0.5f, 0}, {4, 1, 4});  // top face at y = 0
        PhysicsHit hit;
        bool found = false;
        if (c.query == Query::Ray) found = w.raycast(c.origin, Vec3::down(), 100, hit);
        if (c.query == Query::Sphere) found = w.sphereCast(c.origin, 0.45f, Vec3::down(), 100, hit);
        if (c.query == Query::Capsule)
            found = w.capsuleCast(c.origin - Vec3{0, 0.5f, 0}, c.origin + Vec3{0, 0.5f, 0}, 0.5f, Vec3::down(), 100, hit);
        ASSERT_TRUE(found);
        EXPECT_LT((hit.normal - Vec3::up()).sqrLength(), 1e-12f);
        EXPECT_NEAR(hit.distance, c.expected, 1e-4f);
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit.point.x, c.origin.x, 1e-3f);
    }
}

TEST(PhysicsQueries, RotatedFacesEdgesAndRoundShapesMatchGeometry) {
    PhysicsWorld w;
    // A wall turned 30 degrees about y; a ray along its normal hits it square on.
    Quat turn = Quat::euler(0, 30, 0);
    addBox(w, {0, 0, 10}, {4, 4, 1}, turn);
    Vec3 n = turn * Vec3{0, 0, -1};
    PhysicsHit hit;
    ASSERT_TRUE(w.raycast(Vec3{0, 0, 10} + n * 5.5f, -n, 20, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_LT((hit.normal - n).sqrLength(), 1e-10f);

    // A sphere swept past a box edge touches it on the rounded part of its path.
    PhysicsWorld edge;
    addBox(edge, {0, -0.5f, 0}, {2, 1, 2});  // top edge along z at x = 1, y = 0
    float r = 0.5f, lift = 0.3f;  // the centre passes 0.3 above the top
    ASSERT_TRUE(edge.sphereCast({5, lift, 0}, r, Vec3::left(), 10, hit));
    float expected = 5 - (1 + std::sqrt(r * r - lift * lift));
    EXPECT_NEAR(hit.distance, expected, 1e-4f);
    expectNear(hit.normal, Vec3{std::sqrt(r * r - lift * lift) / r, lift / r, 0}, 1e-3f);
    expectNear(hit.point, {1, 0, 0}, 1e-3f);

    // Round shapes are solved exactly.
    PhysicsWorld round;
    addShape(round, ShapeDesc::sphere(1), {0, 0, 0});
    addShape(round, ShapeDesc::capsule(0.5f, 3, {}, 0), {0, 5, 0});  // along x
    ASSERT_TRUE(round.sphereCast({0, 0, -6}, 0.5f, Vec3::forward(), 10, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    expectNear(hit.point, {0, 0, -1}, 1e-5f);
    ASSERT_TRUE(round.capsuleCast({0.8f, 8, 0}, {0.8f, 9, 0}, 0.25f, Vec3::down(), 10, hit));
    EXPECT_NEAR(hit.distance, 8 - 5.75f, 1e-5f);
    expectNear(hit.normal, Vec3::up(), 1e-6f);
    ASSERT_TRUE(round.raycast({3, 5, 0}, Vec3::left(), 10, hit));
    EXPECT_NEAR(hit.distance, 3 - 1.5f, 1e-5f);  // the x capsule ends at x = 1.5
}

struct SweepCase {
    const char* name;
    Vec3 boxAt, boxSize, boxTurn;  // turn: euler degrees
    Vec3 from;                     // centre of the capsule's lower cap; the capsule stands 1 above it
    Vec3 direction;
    float length;
    bool expectHit;
};

// Casts against boxes agree with the overlap query: clear just before the reported contact, overlapping
// just after it, and clear all along a path reported free. Faces, grazes, slopes, edges and the range
// limit all give a different first contact, so a wrong plane or a skipped candidate shows here.
TEST(PhysicsQueries, BoxCastsAgreeWithOverlapsAroundTheContact) {
    const float r = 0.45f;
    const SweepCase cases[] = {
        {"down onto a face", {0, -0.5f, 0}, {4, 1, 4}, {}, {0.3f, 2, 0}, Vec3::down(), 5, true},
        {"into a side face", {3, 1, 0}, {0.5f, 3, 4}, {}, {0, 0.6f, 0}, Vec3::right(), 5, true},
        {"along a face it rests on", {0, -0.5f, 0}, {4, 1, 4}, {}, {-1, r, 0}, Vec3::right(), 2, false},
        {"along a face just above it", {0, -0.5f, 0}, {4, 1, 4}, {}, {-1, r + 0.007f, 0}, Vec3::right(), 2, false},
        {"short of a face", {0, -0.5f, 0}, {4, 1, 4}, {}, {0, 2, 0}, Vec3::down(), 1.5f, false},
        {"down onto a 30 degree slope", {0, 0, 0}, {6, 1, 4}, {0, 0, 30}, {0.5f, 3, 0}, Vec3::down(), 5, true},
        {"slanting onto a turned wall", {2, 1, 1}, {1, 4, 4}, {0, 40, 0}, {-2, 0.6f, 0}, Vec3{1, -0.2f, 0.1f}.normalized(), 6, true},
        {"past a top edge", {0, -0.5f, 0}, {2, 1, 2}, {}, {4, 0.2f, 0}, Vec3::left(), 6, true},
        {"over a box's corner", {0, -0.5f, 0}, {2, 1, 2}, {}, {2, 0.3f, 1.3f}, Vec3{-1, 0, -0.2f}.normalized(), 5, true},
        {"beside a box", {0, 0, 0}, {1, 1, 1}, {}, {-3, 0, 1.5f}, Vec3::right(), 6, false},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        addBox(w, c.boxAt, c.boxSize, Quat::euler(c.boxTurn.x, c.boxTurn.y, c.boxTurn.z));
        const Vec3 up{0, 1, 0};
        // Deeper than rounding: a capsule resting on a face may read a few billionths into it.
        auto overlapsAt = [&](float s) {
            const Vec3 p = c.from + c.direction * s;
            const auto found = w.capsulePenetrations(p, p + up, r);
            return !found.empty() && found.front().depth > 1e-5f;
        };
        ASSERT_FALSE(overlapsAt(0));
        PhysicsHit hit;
        const bool found = w.capsuleCast(c.from, c.from + up, r, c.direction, c.length, hit);
        ASSERT_EQ(found, c.expectHit);
        if (found) {
            EXPECT_FALSE(overlapsAt(hit.distance - 1e-3f)) << "at " << hit.distance;
            EXPECT_TRUE(overlapsAt(hit.distance + 1e-3f)) << "at " << hit.distance;
            EXPECT_NEAR(hit.normal.length(), 1, 1e-5f);
            EXPECT_LT(hit.normal.dot(c.direction), 0);
        } else {
            for (float s = 0; s <= c.length; s += 0.01f) ASSERT_FALSE(overlapsAt(s)) << "at " << s;
        }
    }
}

struct InsideCase {
    const char* name;
    Query query;
    Vec3 origin;
    Vec3 direction;
    bool expectHit;
    const char* expectedCollider;  // "floor", "wall", "capsule"
};

// A query ignores what it starts inside: the ground test starts inside the caster's own capsule, and a
// wall test's sphere dips into the floor it runs along.
TEST(PhysicsQueries, CastsIgnoreCollidersTheyStartInside) {
    PhysicsWorld w;
    ColliderId floor = addBox(w, {0, -0.5f, 0}, {20, 1, 4});
    ColliderId wall = addBox(w, {3, 1, 0}, {0.2f, 2, 4});
    ColliderId capsule = addShape(w, ShapeDesc::capsule(0.5f, 2, {0, 1, 0}), {0, 0.08f, 0});
    const InsideCase cases[] = {
        {"ground test inside own capsule", Query::Sphere, {0, 1.08f, 0}, Vec3::down(), true, "floor"},
        {"wall test dipping into floor", Query::Sphere, {0, 0.3f, 0}, Vec3::right(), true, "wall"},
        {"ray from inside the capsule", Query::Ray, {0, 1, 0}, Vec3::down(), true, "floor"},
        {"ray from inside the wall", Query::Ray, {3, 1, 0}, Vec3::right(), false, ""},
        {"capsule from inside the floor", Query::Capsule, {-5, 0.2f, 0}, Vec3::down(), false, ""},
        {"sphere touching the floor", Query::Sphere, {-5, 0.5f, 0}, Vec3::down(), true, "floor"},
        {"sphere from outside finds the capsule", Query::Sphere, {-3, 1, 0}, Vec3::right(), true, "capsule"},
    };
    for (const InsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsHit hit;
        bool found = false;
        if (c.query == Query::Ray) found = w.raycast(c.origin, c.direction, 10, hit);
        if (c.query == Query::Sphere) found = w.sphereCast(c.origin, 0.45f, c.direction, 10, hit);
        if (c.query == Query::Capsule)
            found = w.capsuleCast(c.origin, c.origin + Vec3{0, 1, 0}, 0.5f, c.direction, 10, hit);
        ASSERT_EQ(found, c.expectHit);
        if (!found) continue;
        std::string which = hit.collider == floor ? "floor" : hit.collider == wall ? "wall" : hit.collider == capsule ? "capsule" : "?";
        EXPECT_EQ(which, c.expectedCollider);
    }
    PhysicsHit touching;
    ASSERT_TRUE(w.sphereCast({-5, 0.5f, 0}, 0.5f, Vec3::down(), 1, touching));
    EXPECT_NEAR(touching.distance, 0.0f, 1e-5f);
}

TEST(PhysicsQueries, LayerMasksTriggersAndSwitchedOffColliders) {
    Layers::reset();
    Layers::setName(8, "Ground");
    Layers::setName(9, "Enemy");
    PhysicsWorld w;
    ColliderId ground = addBox(w, {0, -0.5f, 0}, {4, 1, 4}, {}, 8);
    ColliderId enemy = addBox(w, {0, 2, 0}, {1, 1, 1}, {}, 9);
    ColliderId zone = addBox(w, {0, 4, 0}, {1, 1, 1}, {}, 0, true);
    PhysicsHit hit;
    QueryFilter groundOnly;
    groundOnly.layers = Layers::mask({"Ground"});
    ASSERT_TRUE(w.raycast({0, 10, 0}, Vec3::down(), 20, hit, groundOnly));
    EXPECT_EQ(hit.collider, ground);
    ASSERT_TRUE(w.raycast({0, 10, 0}, Vec3::down(), 20, hit));
    EXPECT_EQ(hit.collider, enemy);  // the trigger above it is skipped by default
    QueryFilter withTriggers;
    withTriggers.includeTriggers = true;
    ASSERT_TRUE(w.sphereCast({0, 10, 0}, 0.2f, Vec3::down(), 20, hit, withTriggers));
    EXPECT_EQ(hit.collider, zone);
    w.setEnabled(enemy, false);
    ASSERT_TRUE(w.linecast({0, 10, 0}, {0, -10, 0}, hit));
    EXPECT_EQ(hit.collider, ground);
    w.remove(ground);
    EXPECT_FALSE(w.linecast({0, 10, 0}, {0, -10, 0}, hit));
    EXPECT_FALSE(w.contains(ground));
    Layers::reset();
}

// Static colliders enter the broadphase together when something first looks at it; whatever happened
// to them before that (moved, switched off, removed, reshaped, a slot reused) must hold afterwards.
TEST(PhysicsQueries, StaticsAddedTogetherAreFoundAsTheyStandWhenFirstLookedAt) {
    PhysicsWorld w;
    std::vector<ColliderId> boxes;
    for (int i = 0; i < 600; ++i) boxes.push_back(addBox(w, {float(i) * 2, 0, 0}, {1, 1, 1}));
    w.setTransform(boxes[10], {20, 3, 0}, {});
    w.setEnabled(boxes[20], false);
    w.remove(boxes[30]);
    ColliderId reused = addBox(w, {60, 5, 0}, {1, 1, 1});  // takes the removed one's slot
    std::string error;
    ASSERT_TRUE(w.setShape(boxes[40], ShapeDesc::box({1, 4, 1}), error)) << error;
    w.setEnabled(boxes[50], false);
    w.setEnabled(boxes[50], true);

    struct Case {
        float x;
        bool hit;
        float top;  // where a ray down from y 10 stops
        ColliderId* expected;
    } cases[] = {{0, true, 0.5f, &boxes[0]},   {20, true, 3.5f, &boxes[10]}, {40, false, 0, nullptr},
                 {60, true, 5.5f, &reused},    {80, true, 2.0f, &boxes[40]}, {100, true, 0.5f, &boxes[50]},
                 {1198, true, 0.5f, &boxes[599]}, {41, false, 0, nullptr}};
    for (const Case& c : cases) {
        PhysicsHit hit;
        ASSERT_EQ(w.raycast({c.x, 10, 0}, Vec3::down(), 20, hit), c.hit) << "at x " << c.x;
        if (!c.hit) continue;
        EXPECT_NEAR(hit.point.y, c.top, 1e-4f) << "at x " << c.x;
        EXPECT_EQ(hit.collider, *c.expected) << "at x " << c.x;
    }
    // After the first look, statics go on joining and moving as before.
    ColliderId late = addBox(w, {2000, 0, 0}, {1, 1, 1});
    w.setTransform(boxes[599], {1198, -3, 0}, {});
    PhysicsHit hit;
    ASSERT_TRUE(w.sphereCast({2000, 10, 0}, 0.2f, Vec3::down(), 20, hit));
    EXPECT_EQ(hit.collider, late);
    ASSERT_TRUE(w.raycast({1198, 10, 0}, Vec3::down(), 20, hit));
    EXPECT_NEAR(hit.point.y, -2.5f, 1e-4f);
}

TEST(PhysicsQueries, BadInputIsRefusedWithAReason) {
    PhysicsWorld w;
    struct Bad {
        const char* name;
        ShapeDesc shape;
    } shapes[] = {
        {"zero box", ShapeDesc::box({1, 0, 1})},
        {"negative sphere", ShapeDesc::sphere(-1)},
        {"flat capsule", ShapeDesc::capsule(0.5f, 0)},
        {"nan centre", ShapeDesc::sphere(1, {NAN, 0, 0})},
        {"empty mesh", ShapeDesc::triangles(std::make_shared<TriangleMesh>())},
    };
    for (const Bad& b : shapes) {
        SCOPED_TRACE(b.name);
        ColliderDesc d;
        d.shape = b.shape;
        std::string error;
        EXPECT_FALSE(w.add(d, error).valid());
        EXPECT_FALSE(error.empty());
    }
    addBox(w, {0, -0.5f, 0}, {4, 1, 4});
    LogCapture log;
    PhysicsHit hit;
    EXPECT_FALSE(w.raycast({NAN, 1, 0}, Vec3::down(), 10, hit));
    EXPECT_FALSE(w.sphereCast({0, 1, 0}, INFINITY, Vec3::down(), 10, hit));
    EXPECT_FALSE(w.sphereCast({0, 1, 0}, 0, Vec3::down(), 10, hit));
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_FALSE(w.raycast({0, 1, 0}, Vec3::zero(), 10, hit));
    // An endless ray is a fair question.
    EXPECT_TRUE(w.raycast({0, 1, 0}, Vec3::down(), INFINITY, hit));
}

TEST(PhysicsTriggers, EnterAndExitPairsAndSilentLeaving) {
    PhysicsWorld w;
    ColliderId zone = addBox(w, {0, 0, 0}, {2, 2, 2}, {}, 0, true);
    ColliderDesc d;
    d.shape = ShapeDesc::sphere(0.25f);
    d.position = {-5, 0, 0};
    d.motion = MotionKind::Kinematic;
    d.detectsTriggers = true;
    std::string error;
    ColliderId mover = w.add(d, error);
    ColliderId bystander = addBox(w, {0, 0, 0}, {0.5f, 0.5f, 0.5f});  // no body: volumes ignore it

    auto stepAt = [&](float x) {
        w.setTransform(mover, {x, 0, 0}, {});
        w.step(0.02f);
        return w.takeTriggerEvents();
    };
    EXPECT_TRUE(stepAt(-5).empty());
    auto in = stepAt(-1.1f);  // the sphere reaches into the volume
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].trigger, zone);
    EXPECT_EQ(in[0].other, mover);
    EXPECT_TRUE(in[0].enter);
    EXPECT_TRUE(stepAt(0).empty());
    auto out = stepAt(5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].enter);

    ASSERT_EQ(stepAt(0).size(), 1u);
    w.setEnabled(mover, false);
    EXPECT_TRUE(stepAt(0).empty());  // switched off: no exit
    w.setEnabled(mover, true);
    auto again = stepAt(0);  // back on while overlapping: enters again
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].enter);
    w.remove(zone);
    EXPECT_TRUE(stepAt(0).empty());  // removed: no exit either
    (void)bystander;
}

TEST(PhysicsBodies, DynamicBodyFallsUnderGravityAndLandsOnStaticBox) {
    PhysicsWorld w;
    addBox(w, {0, -0.5f, 0}, {10, 1, 10});
    ColliderDesc d;
    d.shape = ShapeDesc::box({1, 1, 1});
    d.position = {0, 20, 0};
    d.motion = MotionKind::Dynamic;
    std::string error;
    ColliderId body = w.add(d, error);
    for (int i = 0; i < 50; ++i) w.step(0.02f);  // one second of free fall
    EXPECT_NEAR(w.position(body).y, 20 - 0.5f * 9.81f, 0.15f);
    for (int i = 0; i < 300; ++i) w.step(0.02f);
    EXPECT_NEAR(w.position(body).y, 0.5f, 0.05f);

    // Kinematic bodies hang where they are put until switched to dynamic.
    w.setMotion(body, MotionKind::Kinematic);
    w.setTransform(body, {0, 5, 0}, {});
    for (int i = 0; i < 10; ++i) w.step(0.02f);
    EXPECT_FLOAT_EQ(w.position(body).y, 5);
    w.setMotion(body, MotionKind::Dynamic);
    for (int i = 0; i < 10; ++i) w.step(0.02f);
    EXPECT_LT(w.position(body).y, 5);
}
