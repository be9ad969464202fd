// The cost of a level's movers:
//   MoversFrame/N   a whole frame without rendering of a level with N pathed platforms shuttling over
//                   their pits and N falling platforms dropping and coming back, while the character
//                   rides a platform of its own (a shuttle under it, carried back and forth without end).
//                   MoversFrame/0 is the same level with the rider's shuttle alone.
// The frames run as the headless runner runs them (no pose recorder).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "generated_level.h"
#include "level/game_manager.h"
#include "objects/falling_platform_on_stand.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"
#include "player/player_controller.h"
#include "player/player_detect_moving_platform.h"

namespace leaprun {
namespace {

constexpr float kFrame = 1.0f / 60;

using bench::number;

std::string placed(const char* templatePath, const std::string& name, float x, float y, const std::string& set = "") {
    return ",\n{\"template\": \"" + std::string(templatePath) + "\", \"name\": \"" + name + "\", \"position\": [" +
           number(x) + ", " + number(y) + ", 0]" + (set.empty() ? "" : ", \"set\": {" + set + "}") + "}";
}

// The level flow, a camera, sky and sun, a floor under everything, the default character standing on
// a shuttle at x 0, y 3 (a wide pathed platform going 4 units and back), and from x 20 on `movers`
// pathed platforms and `movers` falling platforms, 6 units apart, each falling one kept dropping by a
// stand-in for the character's stand-on calls.
std::string levelText(int movers) {
    std::string s = bench::levelOpening(0, 3) +
                    ",\n{\"template\": \"templates/blocks/floor.json\", \"name\": \"Floor\", \"position\": [200, -10.5, 0], \"scale\": [500, 1, 4]}";
    s += placed("templates/platforms/pathed_platform.json", "Ride", 0, 3,
                "\"SimplePathedMoving.waitTime\": 0, \"SimplePathedMoving.easeAmount\": 0, \"BoxCollider.size\": [8, 0.5, 3]");
    for (int i = 0; i < movers; ++i) {
        s += placed("templates/platforms/pathed_platform.json", "Shuttle " + std::to_string(i), 20 + 12.0f * i, 2);
        s += placed("templates/platforms/falling_platform.json", "Drop " + std::to_string(i), 26 + 12.0f * i, 2);
    }
    return s + "\n] }";
}

struct Level {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    std::unique_ptr<World> world = std::make_unique<World>();
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    std::vector<Ref<FallingPlatformOnStand>> drops;

    explicit Level(int movers) {
        PreferenceStore::setCurrent(&prefs);
        Log::setConsole(false);
        world->setFixedFrameTime(kFrame);
        world->systemOf<PhysicsSystem>();
        loader.loadProject(*world);
        world->adopt(loader.buildFromText(*world, levelText(movers), "scenes/Bench.json"));
        for (FallingPlatformOnStand* f : world->findObjectsOfType<FallingPlatformOnStand>()) drops.emplace_back(f);
        for (int i = 0; i < 60; ++i) frame();
    }
    ~Level() {
        world.reset();
        PreferenceStore::setCurrent(nullptr);
    }
    void frame() {
        world->frame(kFrame);
        // Each falling platform is stood on for ever: one drop after another.
        for (Ref<FallingPlatformOnStand>& f : drops) f->OnPlayerStandOn();
    }
};

void BM_MoversFrame(benchmark::State& state) {
    Level level(int(state.range(0)));
    for (auto _ : state) level.frame();
    PlayerController* p = GameManager::Instance->Player();
    auto* rider = p->getComponent<PlayerDetectMovingPlatform>();
    if (!rider->activePlatform.get()) state.SkipWithError("the character is not riding");
    int falling = 0;
    for (FallingPlatformOnStand* f : level.world->findObjectsOfType<FallingPlatformOnStand>()) falling += f->isWorking;
    state.counters["dropping"] = falling;
}
BENCHMARK(BM_MoversFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
