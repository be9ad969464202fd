// The shipped levels, one benchmark each, named after the scene:
//   LevelLoad/"Level n"     building the level into a fresh world and making it live (its templates
//                           read for the first time, as on the first visit after start-up).
//   LevelFrame/"Level n"    a whole frame without rendering while the level's finishing replay plays
//                           (the level is loaded again whenever the replay has run its course), as the
//                           headless runner runs it.
//   LevelFrameDrawn/"Level n"  the same frame, then built for drawing and its GL calls submitted to a
//                           1280x720 offscreen target (SDL's offscreen driver; Mesa's llvmpipe here),
//                           every tenth frame of the replay (the rest run undrawn, unmeasured). Its
//                           time is the CPU time of the calling thread; "process_ms" the whole process's
//                           over the same work, with the rasteriser's threads, "wall_ms" the elapsed
//                           time. Waiting for the rasteriser to finish a frame is outside the measure.
//   LevelReplays/"Level n"  every replay of the level's record played by the built `leaprun --headless`
//                           from a fresh store, as the tests play them: the time is the CPU time of those
//                           runs (user and system), "replays" how many.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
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
#include "offscreen_gl.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/world_render/step_poses.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {

constexpr float kFrame = 1.0f / 60;

struct Shipped {
    std::string scene, replay;
    int level = 0;
    struct Run {
        std::string input;
        double seconds = 0;
    };
    std::vector<Run> replays;  // every replay of the level record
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
        std::vector<Shipped::Run> runs;
        for (const Json& r : record.value("replays", Json::array())) {
            if (r.value("goal", "Finish") == "Finish") replay = r.at("input");
            runs.push_back({r.at("input"), r.value("seconds", 180.0)});
        }
        out.push_back({name, replay, n ? n : -1, runs});
    }
    return out;
}

struct Played {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    std::unique_ptr<World> world;
    std::unique_ptr<SceneLoader> loader;
    std::optional<InputScript> script;
    const Shipped& level;

    bool drawn = false;  // with the systems a drawn frame needs

    // Frames of the finishing replay's run, its finish card included.
    int64_t length() const {
        for (const Shipped::Run& r : level.replays)
            if (r.input == level.replay) return std::llround(r.seconds / kFrame);
        return 6000;
    }

    explicit Played(const Shipped& l, bool forDrawing = false) : level(l), drawn(forDrawing) {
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
        if (drawn) world->systemOf<StepPoses>();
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

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_LevelFrameDrawn(benchmark::State& state, const Shipped& level) {
    constexpr int kWidth = 1280, kHeight = 720, kFramesBetweenDrawn = 9;
    static OffscreenGl gl(kWidth, kHeight);  // one context for every level, as the game has one
    if (!gl.target) return state.SkipWithError(gl.error.c_str());
    Played played(level, true);
    if (!played.script) return state.SkipWithError("the level has no finishing replay");
    WorldRenderer drawer(*gl.renderer);
    RenderFrame frame;
    gl.target->bind();
    // Its textures and glyphs uploaded once, as in play.
    played.world->frame(kFrame);
    drawer.build(*played.world, kWidth, kHeight, frame);
    gl.renderer->prepare(frame);
    gl.renderer->submit(frame, kWidth, kHeight);
    gl.renderer->finish();
    int64_t frames = 0;
    double process = 0, wall = 0, drawCalls = 0;
    for (auto _ : state) {
        const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID), p0 = seconds(CLOCK_PROCESS_CPUTIME_ID), w0 = seconds(CLOCK_MONOTONIC);
        played.world->frame(kFrame);
        drawer.build(*played.world, kWidth, kHeight, frame);
        gl.renderer->prepare(frame);
        gl.renderer->submit(frame, kWidth, kHeight);
        const double t1 = seconds(CLOCK_THREAD_CPUTIME_ID), p1 = seconds(CLOCK_PROCESS_CPUTIME_ID), w1 = seconds(CLOCK_MONOTONIC);
        state.SetIterationTime(t1 - t0);
        process += p1 - p0;
        wall += w1 - w0;
        drawCalls += gl.renderer->stats().drawCalls;
        gl.renderer->finish();
        // Drawn frames spread over the whole level: the frames between them run without drawing.
        for (int i = 0; i < kFramesBetweenDrawn; ++i) played.world->frame(kFrame);
        frames += 1 + kFramesBetweenDrawn;
        if (frames >= played.length()) played.open(), frames = 0;
    }
    const double n = double(state.iterations());
    state.counters["process_ms"] = process / n * 1e3;
    state.counters["wall_ms"] = wall / n * 1e3;
    state.counters["draw_calls"] = drawCalls / n;
}

// The CPU time of this process's children that have been waited for, user and system.
double childSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_LevelReplays(benchmark::State& state, const Shipped& level) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("leaprun_levels_bench_" + std::to_string(getpid()));
    for (auto _ : state) {
        const double before = childSeconds();
        for (const Shipped::Run& r : level.replays) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            // Holding the unlock of this level only, as the replay test starts it.
            if (level.level > 1) PreferenceStore((dir / "prefs.sqlite").string()).setInt("LevelHighest", level.level);
            const std::string frames = std::to_string(std::lround(r.seconds * 60));
            const std::string playing = "GlobalValue.levelPlaying=" + std::to_string(level.level);
            const std::string input = LEAPRUN_CONTENT_DIR "/" + r.input, prefs = (dir / "prefs.sqlite").string(),
                              log = (dir / "log.txt").string();
            const pid_t pid = fork();
            if (pid == 0) {
                if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
                execl(LEAPRUN_EXECUTABLE, LEAPRUN_EXECUTABLE, "--headless", "--content", LEAPRUN_CONTENT_DIR, "--scene",
                      level.scene.c_str(), "--set", playing.c_str(), "--input", input.c_str(), "--frames", frames.c_str(),
                      "--prefs", prefs.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError(("replay failed: " + r.input).c_str());
        }
        state.SetIterationTime(childSeconds() - before);
    }
    fs::remove_all(dir);
    state.counters["replays"] = double(level.replays.size());
}

}  // namespace leaprun

// The benchmarks are made from the scene list, so a new level is measured without an edit here.
int main(int argc, char** argv) {
    static const std::vector<leaprun::Shipped> levels = leaprun::shippedLevels();
    for (const leaprun::Shipped& k : levels) {
        benchmark::RegisterBenchmark(("LevelLoad/" + k.scene).c_str(), leaprun::BM_LevelLoad, k)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LevelFrame/" + k.scene).c_str(), leaprun::BM_LevelFrame, k)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("LevelFrameDrawn/" + k.scene).c_str(), leaprun::BM_LevelFrameDrawn, k)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("LevelReplays/" + k.scene).c_str(), leaprun::BM_LevelReplays, k)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
