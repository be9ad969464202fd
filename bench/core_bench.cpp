// The engine core's frame loop, update dispatch, scene loading and template copying, on small bench
// behaviours that do almost nothing, so the figures are the engine's own cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"

namespace leaprun {

// A behaviour with an update hook and a few fields of the common kinds.
class BenchMover final : public Component {
public:
    float speed = 1;
    Vec3 direction{1, 0, 0};
    int hits = 0;
    Ref<GameObject> target;
    template <class V>
    void visit(V& v) {
        v("speed", speed);
        v("direction", direction);
        v("target", target);
        v.runtime("hits", hits);
    }
    void onUpdate() override { ++hits; }
};
LEAPRUN_COMPONENT(BenchMover);

// Data only, no hooks: what a collider or a marker costs a scene.
class BenchTag final : public Component {
public:
    std::string label;
    Color tint{1, 1, 1, 1};
    std::vector<float> weights;
    template <class V>
    void visit(V& v) {
        v("label", label);
        v("tint", tint);
        v("weights", weights);
    }
};
LEAPRUN_COMPONENT(BenchTag);

// Keeps a routine pending for as long as it lives, as a patrol or a blinking light does.
class BenchWaiter final : public Component {
public:
    void onEnable() override { startRoutine(wait()); }

private:
    Task wait() { co_await seconds(1000); }
};
LEAPRUN_COMPONENT(BenchWaiter);

// Walks its beat in legs, each a child routine (go a few frames, wait, turn), as an enemy's patrol does;
// `phase` staggers the beats so legs end on different frames.
class BenchPatrol final : public Component {
public:
    int phase = 0;
    int turns = 0;
    void onEnable() override { startRoutine(patrol()); }

private:
    Task goTo(int frames) {
        for (int i = 0; i < frames; ++i) co_await nextFrame();
    }
    Task turn() {
        ++turns;
        co_return;
    }
    Task patrol() {
        for (;;) {
            co_await goTo(3 + phase);
            co_await seconds(2.0 / 60);
            co_await turn();
        }
    }
};
LEAPRUN_COMPONENT(BenchPatrol);

}  // namespace leaprun

using namespace leaprun;

namespace {

namespace fs = std::filesystem;

// One object of a scene or template file: a mover pointing at a sibling and a tag.
std::string objectText(int i, const std::string& targetPath) {
    return "{\"name\": \"Object " + std::to_string(i) + "\", \"position\": [" + std::to_string(i) +
           ", 1.5, 0], \"components\": [{\"type\": \"BenchMover\", \"speed\": 2.5, \"direction\": [0, 1, 0], "
           "\"target\": \"" + targetPath + "\"}, {\"type\": \"BenchTag\", \"label\": \"item\", \"tint\": \"#ffcc00\", "
           "\"weights\": [1, 2, 3]}]}";
}

std::string sceneText(int objects) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < objects; ++i) {
        if (i) text += ",\n";
        text += objectText(i, "Object " + std::to_string(i == 0 ? 0 : i - 1));
    }
    return text + "]}";
}

// A folder with a 50-object template: a root and 49 children, each pointing back at the root.
const std::string& contentDir() {
    static const std::string dir = [] {
        fs::path d = fs::temp_directory_path() / ("leaprun_core_bench_" + std::to_string(::getpid()));
        fs::create_directories(d / "templates");
        std::ofstream(d / "scenes.json") << R"({"scenes": []})";
        std::string t = R"({"name": "Crate", "components": [{"type": "BenchMover"}, {"type": "BenchTag"}], "children": [)";
        for (int i = 1; i < 50; ++i) {
            if (i > 1) t += ",\n";
            t += objectText(i, "");
        }
        std::ofstream(d / "templates" / "crate.json") << t + "]}";
        return d.string();
    }();
    return dir;
}

struct QuietLog {
    QuietLog() { Log::setConsole(false); }
};
const QuietLog quiet;

void BM_EmptyFrame(benchmark::State& state) {
    World world;
    world.setFixedFrameTime(1.0f / 60);
    for (auto _ : state) world.frame(0);
}
BENCHMARK(BM_EmptyFrame);

// One frame with N behaviours that each have an update hook; the counter is the cost per behaviour.
void BM_UpdateDispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    world.setFixedFrameTime(1.0f / 60);
    for (int i = 0; i < count; ++i) world.createObject("Mover " + std::to_string(i))->addComponent<BenchMover>();
    world.frame(0);  // first-frame hooks out of the way
    for (auto _ : state) world.frame(0);
    state.counters["per_behaviour"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// Parsing, building and adopting (create and enable hooks) a generated scene of N objects.
void BM_LoadScene(benchmark::State& state) {
    const std::string text = sceneText(static_cast<int>(state.range(0)));
    SceneLoader loader(contentDir());
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        world->adopt(loader.buildFromText(*world, text, "scenes/Bench.json"));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB of scene text");
}
BENCHMARK(BM_LoadScene)->Arg(2000)->Unit(benchmark::kMillisecond);

// Copying a 50-object template into the live world; copies are cleared between batches.
void BM_InstantiateTemplate(benchmark::State& state) {
    World world;
    world.setFixedFrameTime(1.0f / 60);
    SceneLoader loader(contentDir());
    loader.loadProject(world);
    GameObject* prototype = loader.loadTemplate(world, "templates/crate.json");
    int live = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.instantiate(prototype, Vec3{1, 2, 0}, Quat{}));
        if (++live == 256) {
            state.PauseTiming();
            for (GameObject* root : std::vector<GameObject*>(world.roots())) world.destroy(root);
            world.frame(0);
            live = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

// A live object of a level: an update hook, data, a pending routine.
void populate(GameObject* o) {
    o->addComponent<BenchMover>();
    o->addComponent<BenchTag>();
    o->addComponent<BenchWaiter>();
}

// The frame that destroys N top-level objects at once (their disable and destroy hooks included).
void BM_DestroyInOneFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->setFixedFrameTime(1.0f / 60);
        for (int i = 0; i < count; ++i) populate(world->createObject("Object " + std::to_string(i)));
        world->frame(0);
        for (GameObject* root : std::vector<GameObject*>(world->roots())) world->destroy(root);
        state.ResumeTiming();
        world->frame(0);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DestroyInOneFrame)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

// A frame of N patrols, each awaiting a child routine: on most frames the children step, on some one
// ends, its parent goes on and starts the next.
void BM_RoutinesAwaitingRoutines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    world.setFixedFrameTime(1.0f / 60);
    for (int i = 0; i < count; ++i)
        world.createObject("Patrol " + std::to_string(i))->addComponent<BenchPatrol>()->phase = i % 5;
    world.frame(0);
    for (auto _ : state) world.frame(0);
    state.counters["routines"] = static_cast<double>(world.routineCount());
}
BENCHMARK(BM_RoutinesAwaitingRoutines)->Arg(100)->Unit(benchmark::kMicrosecond);

// "Level": 1,000 roots of 8 objects each (a root and seven children); "Empty": nothing.
class GeneratedScenes final : public SceneSource {
public:
    std::vector<GameObject*> build(World& world, const std::string& sceneName) override {
        std::vector<GameObject*> roots;
        if (sceneName != "Level") return roots;
        for (int i = 0; i < 1000; ++i) {
            GameObject* root = world.createStagedObject("Piece " + std::to_string(i));
            populate(root);
            for (int j = 0; j < 7; ++j) populate(world.createStagedObject("Part " + std::to_string(j), root));
            roots.push_back(root);
        }
        return roots;
    }
};

// Switching from a level of 8,000 live objects to an empty scene: the old scene's teardown.
void BM_SceneSwitch(benchmark::State& state) {
    GeneratedScenes scenes;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->setFixedFrameTime(1.0f / 60);
        world->setSceneSource(&scenes);
        world->loadSceneNow("Level");
        world->frame(0);
        state.ResumeTiming();
        world->loadSceneNow("Empty");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
