// The cost of the level's hazards, against the same level without them:
//   WalkersFrame/N   a whole frame without rendering of a level with N walking enemies, each patrolling
//                    its own pen (posts 8 units apart), while the character runs on the opening flat.
//   LaserFrame/1     a whole frame without rendering with a laser sequence of 4 groups x 3 beams
//                    working through its groups (put back whenever it has run its course), against
//                    LaserFrame/0, the same level without it.
//   LaserDrawCalls   the draw calls of a frame of that level with the sequence, one group warning and
//                    another firing (its busiest frame), against the level without it ("added"); drawn
//                    offscreen as the window draws it, with the window's pose recorder.
// The frames without rendering run as the headless runner runs them (no pose recorder).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "generated_level.h"
#include "level/game_manager.h"
#include "offscreen_gl.h"
#include "objects/laser_controller.h"
#include "objects/simple_enemy.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/window/window.h"
#include "platform/world_render/step_poses.h"
#include "platform/world_render/world_renderer.h"
#include "player/player_controller.h"

namespace leaprun {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kBeams = 12;

using bench::number;

std::string box(const std::string& name, float x, float y, float w, float h) {
    return "{\"name\": \"" + name + "\", \"layer\": \"Ground\", \"position\": [" + number(x) + ", " + number(y) +
           ", 0], \"scale\": [" + number(w) + ", " + number(h) + ", 4], \"components\": [{\"type\": \"BoxCollider\"}, "
           "{\"type\": \"MeshRenderer\", \"mesh\": \"Box\", \"color\": \"#5b8c3a\", \"castShadows\": false}]}";
}

// A level of the shipped pieces: the level flow, a camera, sky and sun, a 1,000-unit floor, the
// default character at x 0, `walkers` walkers in pens from x 100 on, and a laser sequence of 4 groups
// x 3 beams at x 0 when asked.
std::string levelText(int walkers, bool lasers) {
    std::string s = bench::levelOpening(0, 0) + ",\n";
    s += box("Floor", 450, -0.5f, 1000, 1);
    for (int i = 0; i < walkers; ++i) {
        const float x = 100 + 8.0f * i;
        s += ",\n" + box("Post " + std::to_string(i), x, 1.5f, 0.5f, 3);
        s += ",\n{\"template\": \"templates/enemies/walker.json\", \"name\": \"Walker " + std::to_string(i) +
             "\", \"position\": [" + number(x + 4) + ", 0, 0]}";
    }
    if (walkers > 0) s += ",\n" + box("Last post", 100 + 8.0f * walkers, 1.5f, 0.5f, 3);
    if (lasers) {
        std::string traps, groups;
        for (int i = 0; i < kBeams; ++i) traps += std::string(i ? ", " : "") + "\"Lasers/B" + std::to_string(i) + "\"";
        for (int g = 0; g < 4; ++g) {
            groups += std::string(g ? ", " : "") + "{\"trapGroup\": [";
            for (int b = 0; b < 3; ++b)
                groups += std::string(b ? ", " : "") + "\"Lasers/B" + std::to_string(3 * g + b) + ":LaserTrap\"";
            groups += "], \"delay\": 0.5, \"timeLightning\": 0.5}";
        }
        s += ",\n{\"name\": \"Lasers\", \"position\": [0, 0, 0], \"components\": [{\"type\": \"LaserController\", "
             "\"warningSound\": \"sounds/warning.wav\", \"laserSound\": \"sounds/laser.wav\", \"Traps\": [" + traps +
             "], \"lightningGroup\": [" + groups + "]}], \"children\": [";
        for (int i = 0; i < kBeams; ++i)
            s += std::string(i ? ", " : "") + "{\"template\": \"templates/lasers/laser_beam.json\", \"name\": \"B" +
                 std::to_string(i) + "\", \"position\": [0, " + number(3 + 0.5f * i) + ", 0]}";
        s += "]}";
    }
    return s + "\n] }";
}

struct Level {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    std::unique_ptr<World> world = std::make_unique<World>();
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    Ref<GameObject> sequenceCopy;  // a fresh sequence, put in place of one that has run its course
    bool withLasers;
    int restarts = 0;

    // `drawn`: with the pose recorder a window adds, for frames that are drawn.
    Level(int walkers, bool lasers, bool drawn = false) : withLasers(lasers) {
        PreferenceStore::setCurrent(&prefs);
        Log::setConsole(false);
        world->setFixedFrameTime(kFrame);
        world->setScreenSize({float(kWidth), float(kHeight)});
        world->systemOf<PhysicsSystem>();
        if (drawn) world->systemOf<StepPoses>();
        loader.loadProject(*world);
        world->adopt(loader.buildFromText(*world, levelText(walkers, lasers), "scenes/Bench.json"));
        if (lasers) {
            GameObject* keeper = world->createPrototype("Sequence copy");
            world->copyStaged(world->find("Lasers"), keeper);
            sequenceCopy = keeper;
        }
        world->frame(kFrame);
        GameManager::Instance->PlayGame();
        if (LaserController* c = lasers ? sequence() : nullptr) c->Working();
        for (int i = 0; i < 60; ++i) frame();
    }
    ~Level() {
        world.reset();
        PreferenceStore::setCurrent(nullptr);
    }
    LaserController* sequence() const {
        GameObject* o = world->find("Lasers");
        return o ? o->getComponent<LaserController>() : nullptr;
    }
    // One frame, with the character kept on the opening flat, clear of the pens, and the sequence put
    // back and started (from its first frame on) once it has removed itself.
    void frame() {
        world->frame(kFrame);
        PlayerController* p = GameManager::Instance->Player();
        if (p && p->position().x > 60) p->TeleportTo({4, p->position().y, 0});
        if (!withLasers) return;
        LaserController* c = sequence();
        if (!c) {
            world->instantiate(sequenceCopy->child(0));
            ++restarts;
        } else if (!c->isWorking && c->enabled()) {
            c->Working();
        }
    }
};

void BM_WalkersFrame(benchmark::State& state) {
    Level level(int(state.range(0)), false);
    for (auto _ : state) level.frame();
    if (GameManager::Instance->Player()->isDead) state.SkipWithError("the character died");
    int walking = 0;
    for (SimpleEnemy* e : level.world->findObjectsOfType<SimpleEnemy>()) walking += e->velocity.x != 0;
    state.counters["walking"] = walking;
}
BENCHMARK(BM_WalkersFrame)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_LaserFrame(benchmark::State& state) {
    Level level(0, state.range(0) != 0);
    for (auto _ : state) level.frame();
    if (GameManager::Instance->Player()->isDead) state.SkipWithError("the character died");
    state.counters["restarts"] = level.restarts;
}
BENCHMARK(BM_LaserFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Drawing : OffscreenGl {
    std::unique_ptr<WorldRenderer> drawer;

    Drawing() : OffscreenGl(kWidth, kHeight) {
        if (target) drawer = std::make_unique<WorldRenderer>(*renderer);
    }
    int effectVertices = 0;
    int drawCalls(World& world) {
        RenderFrame frame;
        drawer->build(world, kWidth, kHeight, frame);
        renderer->prepare(frame);
        renderer->submit(frame, kWidth, kHeight);
        renderer->finish();
        effectVertices = renderer->stats().effectVertices;
        return renderer->stats().drawCalls;
    }
};

void BM_LaserDrawCalls(benchmark::State& state) {
    Drawing drawing;
    if (!drawing.target) return state.SkipWithError(drawing.error.c_str());
    int without = 0, with = 0, effectsWithout = 0;
    {
        Level level(0, false, true);
        without = drawing.drawCalls(*level.world);
        effectsWithout = drawing.effectVertices;
    }
    Level level(0, true, true);
    // The busiest frame: a group's warning up while the group before it fires.
    for (int i = 0; i < 3; ++i) {
        level.world->findPath("Lasers/B" + std::to_string(i))->getComponent<LaserTrap>()->DoLightning(0.5f);
        level.world->findPath("Lasers/B" + std::to_string(3 + i))->getComponent<LaserTrap>()->Warning();
    }
    for (int i = 0; i < 5; ++i) level.world->frame(kFrame);  // sparks in the air, the lines drawn
    for (auto _ : state) with = drawing.drawCalls(*level.world);
    state.counters["without"] = without;
    state.counters["with"] = with;
    state.counters["added"] = with - without;
    // The beams and sparks are there: they join the effect batch the ground shadows open.
    state.counters["effect_vertices_added"] = drawing.effectVertices - effectsWithout;
}
BENCHMARK(BM_LaserDrawCalls)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
