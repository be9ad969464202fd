// What the level's interface costs:
//   PlaygroundFrameWithHud  a whole Playground frame without rendering, the display updating its counters,
//                           title and progress every frame.
//   LevelUiDrawCalls/N      the draw calls of a frame as the window draws it (world renderer, renderer,
//                           1280x720 offscreen) with the display and one panel up; "added" is what they
//                           add to the same frame without the interface.
//   ScriptedLoopPeakRss/W   the peak resident memory of `leaprun` playing the level-flow script (death,
//                           continues, pause, finish, next level, restart) headless (W 0) or in a window
//                           under a virtual display (W 1); skipped without Xvfb.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "level/game_manager.h"
#include "offscreen_gl.h"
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
#include "support/virtual_display.h"

namespace leaprun {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 1280, kHeight = 720;

struct Playground {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    std::unique_ptr<World> world = std::make_unique<World>();
    SceneLoader loader{LEAPRUN_CONTENT_DIR};

    Playground() {
        PreferenceStore::setCurrent(&prefs);
        Log::setConsole(false);
        world->setFixedFrameTime(kFrame);
        world->setScreenSize({float(kWidth), float(kHeight)});
    }
    void open() {
        loader.loadProject(*world);
        world->loadSceneNow("Playground");
        world->frame(kFrame);
        GameManager::Instance->PlayGame();
        for (int i = 0; i < 90; ++i) world->frame(kFrame);  // up to speed on the opening flat
    }
    ~Playground() {
        world.reset();
        PreferenceStore::setCurrent(nullptr);
    }
    PlayerController& player() { return *GameManager::Instance->Player(); }
    GameObject* ui(const std::string& path) { return world->findPath("Level UI/Canvas/" + path, true); }
};

void BM_PlaygroundFrameWithHud(benchmark::State& state) {
    Playground pg;
    pg.open();
    PlayerController& p = pg.player();
    for (auto _ : state) {
        pg.world->frame(kFrame);
        if (p.position().x > 20) p.TeleportTo({4, p.position().y, 0});  // the opening flat, where nothing ends the run
    }
    if (!pg.ui("HUD")->activeInHierarchy()) state.SkipWithError("the display is not up");
    if (p.isDead) state.SkipWithError("the character died");
}
BENCHMARK(BM_PlaygroundFrameWithHud)->Unit(benchmark::kMicrosecond);

struct Drawn : OffscreenGl {
    std::unique_ptr<WorldRenderer> drawer;
    Playground pg;
    RenderFrame frame;

    Drawn() : OffscreenGl(kWidth, kHeight) {
        if (!target) return;
        drawer = std::make_unique<WorldRenderer>(*renderer);
        pg.world->systemOf<PhysicsSystem>();
        pg.world->systemOf<StepPoses>();
        pg.open();
        target->bind();
    }
    int drawCalls() {
        drawer->build(*pg.world, kWidth, kHeight, frame);
        renderer->render(frame, kWidth, kHeight);
        renderer->finish();
        return renderer->stats().drawCalls;
    }
};

Drawn& drawn() {
    static Drawn d;
    return d;
}

// 0: the display alone; 1..8: the display and one panel (the outcome panels show with the display
// hidden in play; both are up here, the worst case).
const char* const kPanels[] = {"", "Pause", "Continue", "Finish", "GameOver", "StartPopUp", "DiePopUp", "Loading"};

void BM_LevelUiDrawCalls(benchmark::State& state) {
    Drawn& d = drawn();
    if (!d.target) return state.SkipWithError(d.error.c_str());
    GameObject* canvas = d.pg.world->findPath("Level UI/Canvas", true);
    const std::string panel = kPanels[state.range(0)];
    canvas->setActive(false);
    const int without = d.drawCalls();
    canvas->setActive(true);
    if (!panel.empty()) d.pg.ui(panel)->setActive(true);
    // A card just shown is faded out (its fade-and-rise starts at nothing) and draws nothing yet.
    for (int i = 0; i < 30; ++i) d.pg.world->frame(kFrame);
    int with = 0;
    for (auto _ : state) with = d.drawCalls();
    if (!panel.empty()) d.pg.ui(panel)->setActive(false);
    state.SetLabel(panel.empty() ? "HUD" : "HUD+" + panel);
    state.counters["draw_calls"] = with;
    state.counters["added"] = with - without;
}
BENCHMARK(BM_LevelUiDrawCalls)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// VmHWM of a running process in kilobytes, or 0 once it has gone.
long highWaterKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void BM_ScriptedLoopPeakRss(benchmark::State& state) {
    const bool windowed = state.range(0) == 1;
    std::unique_ptr<test_support::VirtualDisplay> display;
    if (windowed) {
        if (!test_support::VirtualDisplay::available()) return state.SkipWithError("no Xvfb");
        display = std::make_unique<test_support::VirtualDisplay>();
        if (display->name().empty()) return state.SkipWithError("Xvfb did not start");
    }
    const std::string prefs = "/tmp/leaprun_rss_bench_" + std::to_string(getpid()) + ".db";
    double peakMb = 0;
    int status = -1;
    for (auto _ : state) {
        std::vector<std::string> args{LEAPRUN_EXECUTABLE, "--content", LEAPRUN_TEST_DIR "/app/flow_content", "--scene",
                                      "Playground", "--set", "GlobalValue.levelPlaying=1", "--prefs", prefs, "--input",
                                      LEAPRUN_TEST_DIR "/app/flow/playground_loop.txt", "--seconds", "48.5"};
        if (!windowed) args.insert(args.begin() + 1, "--headless");
        pid_t pid = fork();
        if (pid == 0) {
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
            if (display) setenv("DISPLAY", display->name().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The child's own high-water mark, read while it runs: the one wait4 reports also counts the pages
        // of this process that the child shared between fork and exec (a benchmark run before this one
        // may have left a GL context and a world in them).
        long peakKb = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            peakKb = std::max(peakKb, highWaterKb(pid));
            usleep(10000);
        }
        peakMb = double(peakKb) / 1024.0;
        unlink(prefs.c_str());
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("leaprun failed");
    state.counters["peak_rss_MB"] = peakMb;
}
BENCHMARK(BM_ScriptedLoopPeakRss)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
