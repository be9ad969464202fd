// What the interface adds to a frame, as the windowed game draws it (1280x720 offscreen, Mesa's llvmpipe
// here): the draws and the CPU time of building and preparing the UI, for the level's display alone and
// with each panel shown over it, in the Playground's level UI and in the UI kit's sample screens.
//   BM_UiDraws/N     one screen (the list below): "ui_draws" are the frame's draw calls less those of the
//                    same frame without its UI; the time is the whole frame built and prepared.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "level/game_manager.h"
#include "offscreen_gl.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/world_render/step_poses.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 1280, kHeight = 720;

struct Screen {
    const char* name;
    const char* scene;
    const char* panel;  // shown over the level's display; empty for the display alone
};
const Screen kScreens[] = {
    {"level display", "Playground", ""},
    {"level display + pause", "Playground", "Level UI/Canvas/Pause"},
    {"level continue offer", "Playground", "Level UI/Canvas/Continue"},
    {"level finish", "Playground", "Level UI/Canvas/Finish"},
    {"level game over", "Playground", "Level UI/Canvas/GameOver"},
    {"kit display + pause", "UI Kit Pause", ""},
    {"kit continue offer", "UI Kit Continue", ""},
    {"kit finish", "UI Kit Finish", ""},
    {"kit gallery", "UI Kit", ""},
};

struct Drawing {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    OffscreenGl gl{kWidth, kHeight};
    std::unique_ptr<WorldRenderer> drawer;

    Drawing() {
        PreferenceStore::setCurrent(&prefs);
        Log::setConsole(false);
        if (gl.target) drawer = std::make_unique<WorldRenderer>(*gl.renderer);
    }
};

Drawing& drawing() {
    static Drawing d;
    return d;
}

void BM_UiDraws(benchmark::State& state) {
    Drawing& d = drawing();
    if (!d.drawer) return state.SkipWithError(d.gl.error.c_str());
    const Screen& screen = kScreens[state.range(0)];
    state.SetLabel(screen.name);
    World world;
    world.setFixedFrameTime(kFrame);
    world.setScreenSize({float(kWidth), float(kHeight)});
    world.systemOf<PhysicsSystem>();
    world.systemOf<StepPoses>();
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    loader.loadProject(world);
    world.loadSceneNow(screen.scene);
    world.frame(kFrame);
    if (GameManager* game = GameManager::Instance.get()) game->PlayGame();
    if (*screen.panel) {
        GameObject* panel = world.findPath(screen.panel, true);
        if (!panel) return state.SkipWithError((std::string("no ") + screen.panel).c_str());
        panel->setActive(true);
    }
    for (int i = 0; i < 60; ++i) world.frame(kFrame);  // motions settled

    // Two frames first, as in play: the first places the pictures and glyphs (and, when earlier screens
    // filled the atlas, finds it full), the second is what every later frame looks like.
    RenderFrame frame;
    for (int i = 0; i < 2; ++i) {
        d.drawer->build(world, kWidth, kHeight, frame);
        d.gl.renderer->render(frame, kWidth, kHeight);
    }
    const int withUi = d.gl.renderer->stats().drawCalls;
    const UiDrawList* ui = frame.ui;
    frame.ui = nullptr;
    d.gl.renderer->render(frame, kWidth, kHeight);
    const int withoutUi = d.gl.renderer->stats().drawCalls;
    frame.ui = ui;
    d.gl.renderer->finish();

    for (auto _ : state) {
        d.drawer->build(world, kWidth, kHeight, frame);
        d.gl.renderer->prepare(frame);
        benchmark::ClobberMemory();
    }
    state.counters["ui_draws"] = withUi - withoutUi;
    state.counters["frame_draws"] = withUi;
    state.counters["ui_commands"] = double(ui ? ui->commands().size() : 0);
}
BENCHMARK(BM_UiDraws)->DenseRange(0, int(std::size(kScreens)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
