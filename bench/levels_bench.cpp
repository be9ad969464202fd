// The shipped levels, one benchmark each, named after the scene:
//   LevelLoad/"Level n"     building the level into a fresh world and making it live (its templates
//                           read for the first time, as on the first visit after start-up).
//   LevelFrame/"Level n"    a whole frame without rendering while the level's finishing replay plays
//                           (the level is loaded again whenever the replay has run its course), as the
//                           headless runner runs it.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content_check.h"
#include "app/input_script.h"
#include "level/global_value.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"

namespace leaprun {

constexpr float kFrame = 1.0f / 60;

struct Shipped {
    std::string scene, replay;
    int level = 0;
};

std::vector<Shipped> shippedLevels() {
    const std::string list = LEAPRUN_CONTENT_DIR "/scenes.json";
    const Json scenes = parseContentJson(readContentFile(list), list).at("scenes");
    std::vector<Shipped> out;
    for (const Json& s : scenes) {
        const std::string name = s.get<std::string>();
        const int n = levelNumberOf(name);
        if (!n && name != "Test All Features") continue;
        const std::string file = LEAPRUN_CONTENT_DIR "/scenes/" + name + ".json";
        const Json record = parseContentJson(readContentFile(file), file).value("level", Json::object());
        std::string replay;
        for (const Json& r : record.value("replays", Json::array()))
            if (r.value("goal", "Finish") == "Finish") replay = r.at("input");
        out.push_back({name, replay, n ? n : -1});
    }
    return out;
}

struct Played {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    std::unique_ptr<World> world;
    std::unique_ptr<SceneLoader> loader;
    std::optional<InputScript> script;
    const Shipped& level;

    explicit Played(const Shipped& l) : level(l) {
        PreferenceStore::setCurrent(&prefs);
        Log::setConsole(false);
        open();
    }
    ~Played() {
        world.reset();
        PreferenceStore::setCurrent(nullptr);
    }
    void open() {
        world.reset();
        world = std::make_unique<World>();
        world->setFixedFrameTime(kFrame);
        world->setScreenSize({1280, 720});
        world->systemOf<PhysicsSystem>();
        loader = std::make_unique<SceneLoader>(LEAPRUN_CONTENT_DIR);
        loader->loadProject(*world);
        GlobalValue::levelPlaying = level.level;
        world->loadSceneNow(level.scene);
        std::string error;
        script = level.replay.empty() ? std::nullopt
                                      : InputScript::load(LEAPRUN_CONTENT_DIR "/" + level.replay, kFrame, error);
        if (script) world->setInputSource(&*script);
    }
};

void BM_LevelLoad(benchmark::State& state, const Shipped& level) {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    PreferenceStore::setCurrent(&prefs);
    Log::setConsole(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->systemOf<PhysicsSystem>();
        SceneLoader loader(LEAPRUN_CONTENT_DIR);
        loader.loadProject(*world);
        state.ResumeTiming();
        world->loadSceneNow(level.scene);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    PreferenceStore::setCurrent(nullptr);
}

void BM_LevelFrame(benchmark::State& state, const Shipped& level) {
    Played played(level);
    if (!played.script) {
        state.SkipWithError("the level has no finishing replay");
        return;
    }
    int64_t frames = 0, reloads = 0;
    for (auto _ : state) {
        played.world->frame(kFrame);
        ++frames;
        // The replay has run its course (its finish card is up): start it over.
        if (frames % 6000 == 0 || (played.script->finished() && frames % 600 == 0)) {
            state.PauseTiming();
            played.open();
            ++reloads;
            state.ResumeTiming();
        }
    }
    state.counters["reloads"] = double(reloads);
}

}  // namespace leaprun

// The benchmarks are made from the scene list, so a new level is measured without an edit here.
int main(int argc, char** argv) {
    static const std::vector<leaprun::Shipped> levels = leaprun::shippedLevels();
    for (const leaprun::Shipped& k : levels) {
        benchmark::RegisterBenchmark(("LevelLoad/" + k.scene).c_str(), leaprun::BM_LevelLoad, k)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LevelFrame/" + k.scene).c_str(), leaprun::BM_LevelFrame, k)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
