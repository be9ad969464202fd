// The character's cost per frame with the Playground loaded: its own update (the casts, the move and
// the state machine around them), and a whole frame of the scene without rendering.
#include <benchmark/benchmark.h>

#include <memory>

#include "level/game_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"
#include "player/player_controller.h"

namespace leaprun {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Playground {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    World world;
    SceneLoader loader{LEAPRUN_CONTENT_DIR};

    Playground() {
        PreferenceStore::setCurrent(&prefs);
        Log::setConsole(false);
        world.setFixedFrameTime(kFrame);
        loader.loadProject(world);
        world.loadSceneNow("Playground");
        world.frame(kFrame);
        GameManager::Instance->PlayGame();
        for (int i = 0; i < 90; ++i) world.frame(kFrame);  // up to speed on the opening flat
    }
    ~Playground() { PreferenceStore::setCurrent(nullptr); }
    PlayerController& player() { return *GameManager::Instance->Player(); }
};

// Keeps the character on the opening flat, where every test of the update runs and nothing ends the run.
void keepOnTheFlat(PlayerController& p) {
    if (p.position().x > 20) p.TeleportTo({4, p.position().y, 0});
}

void BM_CharacterFrame(benchmark::State& state) {
    Playground pg;
    PlayerController& p = pg.player();
    for (auto _ : state) {
        p.onUpdate();
        keepOnTheFlat(p);
    }
    state.counters["x"] = p.position().x;
    if (p.isDead) state.SkipWithError("the character died");
}
BENCHMARK(BM_CharacterFrame);

void BM_PlaygroundFrame(benchmark::State& state) {
    Playground pg;
    PlayerController& p = pg.player();
    for (auto _ : state) {
        pg.world.frame(kFrame);
        keepOnTheFlat(p);
    }
    if (p.isDead) state.SkipWithError("the character died");
}
BENCHMARK(BM_PlaygroundFrame);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
