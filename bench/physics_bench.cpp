// Our queries against the library's own calls on the same world, and one capsule move, in a level of
// 10,000 static boxes.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_motion.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raw_bullet_queries.h"

using namespace leaprun;

namespace {

constexpr int kBoxes = 10000;

// Platforms of varied size strung along x in a few rows, plus a long floor: a level's worth of boxes.
PhysicsWorld& level() {
    static PhysicsWorld* world = [] {
        auto* w = new PhysicsWorld;
        std::string error;
        ColliderDesc floor;
        floor.shape = ShapeDesc::box({kBoxes * 2.0f, 1, 4});
        floor.position = {kBoxes * 1.0f, -0.5f, 0};
        w->add(floor, error);
        for (int i = 1; i < kBoxes; ++i) {
            ColliderDesc d;
            float w1 = 0.5f + float(i % 7) * 0.3f;
            d.shape = ShapeDesc::box({w1, 0.5f + float(i % 3) * 0.5f, 2});
            d.position = {float(i) * 2.0f, 4.0f + float(i % 5) * 1.5f, float(i % 2) * 3.0f};  // clear of a running character
            w->add(d, error);
        }
        w->optimize();
        return w;
    }();
    return *world;
}

Vec3 origin(int64_t i) { return {float(i % kBoxes) * 2.0f + 0.37f, 12.0f, 0.1f}; }

void BM_RayOurs(benchmark::State& state) {
    PhysicsWorld& w = level();
    int64_t i = 0;
    PhysicsHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(w.raycast(origin(++i), Vec3::down(), 20, hit));
}
void BM_RayRaw(benchmark::State& state) {
    PhysicsWorld& w = level();
    int64_t i = 0;
    for (auto _ : state) {
        Vec3 o = origin(++i);
        benchmark::DoNotOptimize(RawBulletQueries::rayTest(w, o, o + Vec3{0, -20, 0}));
    }
}
void BM_SphereCastOurs(benchmark::State& state) {
    PhysicsWorld& w = level();
    int64_t i = 0;
    PhysicsHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(w.sphereCast(origin(++i), 0.45f, Vec3::down(), 20, hit));
}
void BM_SphereCastRaw(benchmark::State& state) {
    PhysicsWorld& w = level();
    int64_t i = 0;
    for (auto _ : state) {
        Vec3 o = origin(++i);
        benchmark::DoNotOptimize(RawBulletQueries::sphereSweep(w, o, o + Vec3{0, -20, 0}, 0.45f));
    }
}
void BM_CapsuleCastOurs(benchmark::State& state) {
    PhysicsWorld& w = level();
    int64_t i = 0;
    PhysicsHit hit;
    for (auto _ : state) {
        Vec3 o = origin(++i);
        benchmark::DoNotOptimize(w.capsuleCast(o - Vec3{0, 0.5f, 0}, o + Vec3{0, 0.5f, 0}, 0.5f, Vec3::down(), 20, hit));
    }
}
void BM_CapsuleCastRaw(benchmark::State& state) {
    PhysicsWorld& w = level();
    int64_t i = 0;
    for (auto _ : state) {
        Vec3 o = origin(++i);
        benchmark::DoNotOptimize(RawBulletQueries::capsuleSweep(w, o, o + Vec3{0, -20, 0}, 0.5f, 2.0f));
    }
}

// A character running along the floor under its pull, as every frame of play moves it.
void BM_MoveAmongTenThousandBoxes(benchmark::State& state) {
    PhysicsWorld& w = level();
    CapsuleMotion mover(w, MoverSettings{}, {1.3f, 0.05f, 0}, nullptr);
    const float dt = 1.0f / 60;
    float fall = 0;
    for (auto _ : state) {
        fall += -35 * dt;
        MoveFlags flags = mover.move(Vec3{5, fall, 0} * dt, dt);
        if (flags.below) fall = 0;
        if (mover.position().x > kBoxes * 2.0f - 10) mover.setPosition({1.3f, 0.05f, 0});
    }
}

// One physics step of a scene whose 10,000 boxes are components following their objects.
void BM_SceneStepWithTenThousandColliders(benchmark::State& state) {
    World world;
    world.setFixedFrameTime(0.02f);
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* o = world.createObject("Box");
        o->setPosition({float(i) * 2.0f, 4.0f + float(i % 5) * 1.5f, 0});
        o->addComponent<BoxCollider>();
    }
    world.frame(0);  // the first step joins and optimises
    for (auto _ : state) world.frame(0);
}

}  // namespace

BENCHMARK(BM_RayOurs);
BENCHMARK(BM_RayRaw);
BENCHMARK(BM_SphereCastOurs);
BENCHMARK(BM_SphereCastRaw);
BENCHMARK(BM_CapsuleCastOurs);
BENCHMARK(BM_CapsuleCastRaw);
BENCHMARK(BM_MoveAmongTenThousandBoxes);
BENCHMARK(BM_SceneStepWithTenThousandColliders);
BENCHMARK_MAIN();
