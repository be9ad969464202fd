// Costs that must follow what moves and what is on screen, not the size of the level. The argument is
// the level's object count, 0 for the Playground itself; larger levels are the Playground with copies
// of its boxes and pickups laid out beyond its end, so the part that is played and seen is the same.
//   LoadLevel       the scene built and adopted, then its first three frames (where the first physics
//                   steps run and the game manager places the character); the world's teardown is
//                   outside the measurement.
//   HeadlessFrame   a frame without rendering, the character running on the opening flat.
//   WindowFrame     a frame as the window runs it: the frame, then built from the world, prepared,
//                   submitted and finished, at 1280x720 over SDL's offscreen driver (Mesa's llvmpipe
//                   here); wall time, with the CPU time of this thread and of the whole process
//                   (the rasteriser's threads included) as counters.
//   BuildDrawables  a frame built for rendering from 2,000 mesh renderers on screen, a tenth of them
//                   moved each frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "level/game_manager.h"
#include "offscreen_gl.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/look/mesh_renderer.h"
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
// The Playground ends with a wall at x 125.5; each copy of its level pieces starts this much further on.
constexpr float kCopyPitch = 130;
// Frames counted with a load: what a level defers to its first frames (the broadphase filled, the
// character placed by the game manager) is part of loading it.
constexpr int kSettlingFrames = 3;

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

size_t treeSize(const GameObject* o) {
    size_t n = 1;
    for (const GameObject* c : o->children()) n += treeSize(c);
    return n;
}

size_t objectsIn(const Json& j, SceneLoader& loader, World& scratch) {
    if (auto t = j.find("template"); t != j.end()) return treeSize(loader.loadTemplate(scratch, t->get<std::string>()));
    size_t n = 1;
    if (auto c = j.find("children"); c != j.end())
        for (const Json& child : *c) n += objectsIn(child, loader, scratch);
    return n;
}

// A piece of the played level: a block, a zone, a box (collider or mesh) or a pickup.
bool isLevelPiece(const Json& j) {
    if (!j.contains("position")) return false;
    if (auto t = j.find("template"); t != j.end()) {
        const std::string& path = t->get_ref<const std::string&>();
        return path.starts_with("templates/pickups/") || path.starts_with("templates/blocks/");
    }
    if (auto c = j.find("components"); c != j.end())
        for (const Json& comp : *c)
            if (comp.value("type", "") == "BoxCollider" || comp.value("type", "") == "MeshRenderer") return true;
    return false;
}

// The Playground's scene text with copies of its level pieces added beyond its end until the scene
// holds `objects` objects (at least the Playground's own).
std::string generatedLevel(SceneLoader& loader, size_t objects) {
    Json scene = parseContentJson(readContentFile(loader.scenePath("Playground")), "Playground.json");
    World scratch;
    loader.loadProject(scratch);  // layer names for the templates
    Json& list = scene["objects"];
    size_t count = 0;
    std::vector<std::pair<Json, size_t>> pieces;
    for (const Json& j : list) {
        const size_t n = objectsIn(j, loader, scratch);
        count += n;
        if (isLevelPiece(j)) pieces.emplace_back(j, n);
    }
    for (int copy = 1; count < objects; ++copy) {
        bool added = false;
        for (const auto& [piece, n] : pieces) {
            if (count + n > objects) continue;
            Json j = piece;
            j["position"][0] = j["position"][0].get<double>() + kCopyPitch * copy;
            j["name"] = j.value("name", "Object") + " " + std::to_string(copy);
            list.push_back(std::move(j));
            count += n;
            added = true;
        }
        if (!added) break;
    }
    return scene.dump();
}

// Serves the generated level under its own name and every other scene from the content folder.
class GeneratedScenes final : public SceneSource {
public:
    GeneratedScenes(SceneLoader& loader, std::string name, std::string text)
        : loader_(loader), name_(std::move(name)), text_(std::move(text)) {}
    std::vector<GameObject*> build(World& world, const std::string& sceneName) override {
        if (sceneName == name_) return loader_.buildFromText(world, text_, "scenes/" + name_ + ".json");
        return loader_.build(world, sceneName);
    }

private:
    SceneLoader& loader_;
    std::string name_, text_;
};

struct Gl : OffscreenGl {
    Gl() : OffscreenGl(kWidth, kHeight) {}
};

Gl& gl() {
    static Gl g;
    return g;
}

struct Level {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    std::unique_ptr<GeneratedScenes> scenes;
    std::unique_ptr<World> world;
    std::string name;
    double loadSeconds = 0, firstFrameSeconds = 0;
    size_t objects = 0;

    Level(size_t objectCount, bool drawn) {
        PreferenceStore::setCurrent(&prefs);
        Log::setConsole(false);
        name = "Generated " + std::to_string(objectCount);
        std::string text = generatedLevel(loader, objectCount);
        world = std::make_unique<World>();
        world->setFixedFrameTime(kFrame);
        world->setScreenSize({float(kWidth), float(kHeight)});
        world->systemOf<PhysicsSystem>();
        if (drawn) world->systemOf<StepPoses>();  // as the window's world has it
        loader.loadProject(*world);
        scenes = std::make_unique<GeneratedScenes>(loader, name, std::move(text));
        world->setSceneSource(scenes.get());
        const auto t0 = std::chrono::steady_clock::now();
        world->loadSceneNow(name);
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSettlingFrames; ++i) world->frame(kFrame);
        const auto t2 = std::chrono::steady_clock::now();
        loadSeconds = std::chrono::duration<double>(t1 - t0).count();
        firstFrameSeconds = std::chrono::duration<double>(t2 - t1).count();
        world->forEachObject(true, [&](GameObject*) { return ++objects, true; });
    }
    ~Level() {
        world.reset();
        PreferenceStore::setCurrent(nullptr);
    }
    void play() {
        GameManager::Instance->PlayGame();
        for (int i = 0; i < 90; ++i) world->frame(kFrame);  // up to speed on the opening flat
    }
    // Keeps the character on the opening flat, where nothing ends the run, and the view on the same part.
    void keepOnTheFlat() {
        PlayerController* p = GameManager::Instance->Player();
        if (p && p->position().x > 20) p->TeleportTo({4, p->position().y, 0});
    }
    bool died() const {
        PlayerController* p = GameManager::Instance ? GameManager::Instance->Player() : nullptr;
        return !p || p->isDead;
    }
};

// Kept between benchmarks of the same level; emptied before the program's statics go.
std::map<std::pair<size_t, bool>, std::unique_ptr<Level>> levels;

Level& level(size_t objects, bool drawn) {
    auto& l = levels[{objects, drawn}];
    if (!l) {
        levels.clear();  // one world at a time: the game's statics belong to the current one
        auto& fresh = levels[{objects, drawn}];
        fresh = std::make_unique<Level>(objects, drawn);
        fresh->play();
        return *fresh;
    }
    return *l;
}

void BM_LoadLevel(benchmark::State& state) {
    double load = 0, first = 0;
    size_t objects = 0;
    for (auto _ : state) {
        auto l = std::make_unique<Level>(size_t(state.range(0)), false);
        state.SetIterationTime(l->loadSeconds + l->firstFrameSeconds);
        load += l->loadSeconds;
        first += l->firstFrameSeconds;
        objects = l->objects;
        state.PauseTiming();
        l.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
    state.counters["load_ms"] = load / double(state.iterations()) * 1e3;
    state.counters["first_frames_ms"] = first / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_LoadLevel)->Arg(0)->Arg(9699)->Arg(32099)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_HeadlessFrame(benchmark::State& state) {
    Level& l = level(size_t(state.range(0)), false);
    for (auto _ : state) {
        l.world->frame(kFrame);
        l.keepOnTheFlat();
    }
    state.counters["objects"] = double(l.objects);
    if (l.died()) state.SkipWithError("the character died");
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(9699)->Arg(32099)->Unit(benchmark::kMicrosecond);

void BM_WindowFrame(benchmark::State& state) {
    Gl& g = gl();
    if (!g.target) return state.SkipWithError(g.error.c_str());
    Level& l = level(size_t(state.range(0)), true);
    WorldRenderer drawer(*g.renderer);
    RenderFrame frame;
    drawer.build(*l.world, kWidth, kHeight, frame);
    g.renderer->render(frame, kWidth, kHeight);  // textures and glyphs uploaded once, as in play
    g.renderer->finish();
    double thread = 0, process = 0, items = 0, discs = 0;
    for (auto _ : state) {
        const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID), p0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        l.world->frame(kFrame);
        l.keepOnTheFlat();
        drawer.build(*l.world, kWidth, kHeight, frame);
        g.renderer->render(frame, kWidth, kHeight);
        g.renderer->finish();
        items += double(frame.items.size());
        discs += double(frame.shadowDiscs.size());
        thread += seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
        process += seconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
    }
    const double n = double(state.iterations());
    state.counters["thread_ms"] = thread / n * 1e3;
    state.counters["process_ms"] = process / n * 1e3;
    state.counters["objects"] = double(l.objects);
    state.counters["items"] = items / n;  // drawn, on average
    state.counters["discs"] = discs / n;
    if (l.died()) state.SkipWithError("the character died");
}
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(9699)->Arg(32099)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_BuildDrawables(benchmark::State& state) {
    Gl& g = gl();
    if (!g.target) return state.SkipWithError(g.error.c_str());
    World world;
    GameObject* eye = world.createObject("Main Camera");
    eye->setTag("MainCamera");
    eye->setPosition({0, 0, -60});
    eye->addComponent<Camera>();
    std::vector<GameObject*> moving;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* o = world.createObject("Piece");
        o->setPosition({float(i % 50) - 25, float(i / 50) * 0.8f - 16, 0});
        o->setLocalScale({0.6f, 0.6f, 0.6f});
        o->addComponent<MeshRenderer>()->mesh = MeshKind(i % 6);
        if (i % 10 == 0) moving.push_back(o);
    }
    WorldRenderer drawer(*g.renderer);
    RenderFrame frame;
    float t = 0;
    for (auto _ : state) {
        t += kFrame;
        for (GameObject* o : moving) o->setLocalRotation(Quat::euler(0, t * 90, 0));
        drawer.build(world, kWidth, kHeight, frame);
        benchmark::ClobberMemory();
    }
    state.counters["items"] = double(frame.items.size());
}
BENCHMARK(BM_BuildDrawables)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leaprun

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    leaprun::levels.clear();
    return 0;
}
