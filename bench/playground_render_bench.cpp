// The cost of drawing a Playground frame, as the windowed game draws it (world renderer, renderer,
// 1280x720 offscreen target over SDL's offscreen driver, Mesa's llvmpipe here):
//   PlaygroundBuildAndPrepare  the frame built from the world and prepared (all on this thread).
//   PlaygroundSubmit           the GL calls of one frame. Its time is the CPU time of the calling
//                              thread (CLOCK_THREAD_CPUTIME_ID); "process_ms" is the whole process's CPU
//                              time over the same calls, which with llvmpipe includes its worker threads
//                              shading and rasterising; "wall_ms" the elapsed time. Waiting for the
//                              rasteriser to finish the frame happens outside the measurement.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "level/game_manager.h"
#include "offscreen_gl.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/world_render/step_poses.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 1280, kHeight = 720;

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Playground {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    std::unique_ptr<OffscreenGl> gl;
    Renderer* renderer = nullptr;
    OffscreenTarget* target = nullptr;
    std::unique_ptr<WorldRenderer> drawer;
    std::unique_ptr<World> world;
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    RenderFrame frame;
    std::string error;

    Playground() {
        PreferenceStore::setCurrent(&prefs);
        Log::setConsole(false);
        gl = std::make_unique<OffscreenGl>(kWidth, kHeight);
        error = gl->error;
        if (!gl->target) return;
        renderer = gl->renderer.get();
        target = gl->target.get();
        drawer = std::make_unique<WorldRenderer>(*renderer);
        world = std::make_unique<World>();
        world->setFixedFrameTime(kFrame);
        world->setScreenSize({float(kWidth), float(kHeight)});
        world->systemOf<PhysicsSystem>();
        world->systemOf<StepPoses>();
        loader.loadProject(*world);
        world->loadSceneNow("Playground");
        world->frame(kFrame);
        GameManager::Instance->PlayGame();
        for (int i = 0; i < 90; ++i) world->frame(kFrame);  // running on the opening flat
        target->bind();
        drawer->build(*world, kWidth, kHeight, frame);
    }
    ~Playground() {
        world.reset();
        PreferenceStore::setCurrent(nullptr);
    }
};

Playground& playground() {
    static Playground p;
    return p;
}

void BM_PlaygroundBuildAndPrepare(benchmark::State& state) {
    Playground& p = playground();
    if (!p.target) return state.SkipWithError(p.error.c_str());
    for (auto _ : state) {
        p.drawer->build(*p.world, kWidth, kHeight, p.frame);
        p.renderer->prepare(p.frame);
        benchmark::ClobberMemory();
    }
    state.counters["items"] = double(p.frame.items.size());
}
BENCHMARK(BM_PlaygroundBuildAndPrepare)->Unit(benchmark::kMicrosecond);

// Argument 0: the frame as the game draws it (ground shadow discs); 1: with a shadow map instead of
// the discs; 2: without the UI (to see where the time goes).
void BM_PlaygroundSubmit(benchmark::State& state) {
    Playground& p = playground();
    if (!p.target) return state.SkipWithError(p.error.c_str());
    p.drawer->build(*p.world, kWidth, kHeight, p.frame);
    if (state.range(0) == 1) {
        p.frame.light.shadows = true;
        p.frame.shadowDiscs.clear();
    }
    if (state.range(0) == 2) p.frame.ui = nullptr;
    p.renderer->prepare(p.frame);
    p.renderer->submit(p.frame, kWidth, kHeight);  // textures and glyphs uploaded once, as in play
    p.renderer->finish();
    double process = 0, wall = 0;
    for (auto _ : state) {
        const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID), p0 = seconds(CLOCK_PROCESS_CPUTIME_ID),
                     w0 = seconds(CLOCK_MONOTONIC);
        p.renderer->submit(p.frame, kWidth, kHeight);
        const double t1 = seconds(CLOCK_THREAD_CPUTIME_ID), p1 = seconds(CLOCK_PROCESS_CPUTIME_ID),
                     w1 = seconds(CLOCK_MONOTONIC);
        state.SetIterationTime(t1 - t0);
        process += p1 - p0;
        wall += w1 - w0;
        p.renderer->finish();
    }
    const double n = double(state.iterations());
    state.counters["process_ms"] = process / n * 1e3;
    state.counters["wall_ms"] = wall / n * 1e3;
    state.counters["draw_calls"] = p.renderer->stats().drawCalls;
    state.counters["gl_error"] = p.renderer->stats().glError;
}
BENCHMARK(BM_PlaygroundSubmit)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
