// What the two languages cost:
//   TranslateLevelUi          translating the level's interface (its largest screen: the display and
//                             every card) as a TranslateObject_enable does on activation, China build.
//   FontChainMemory/F         resident memory a font chain adds once loaded and once every character
//                             of the game's texts is rasterised at 36 px (F 0: Droid Sans Fallback, F 1:
//                             Noto Sans CJK); "missing" counts the characters of our texts it lacks.
//   StartUpToFirstFrame/C     `leaprun --headless` from launch to the first frame drawn offscreen
//                             (the start scene; C 0 English, C 1 China market).
//   StartUpToHomeScreen       a fresh process from World creation to the first frame of "HomeScene" drawn
//                             offscreen (1280x720): the start scene built and its first frame run, then
//                             the home screen, as the start scene hands over once the logo is down,
//                             without the logo's hold and the welcome popup that a China-market build
//                             shows on purpose; medians of 15 runs of each market taken in turn, in ms,
//                             whole ("ms"), by phase (start scene, home screen, first draw) and in CPU
//                             time of all the process's threads ("cpuMs": less swayed by a loaded machine).
//   FontsAfterEveryString/C   in a fresh process, the fonts once every text of the home screen and of the
//                             level interface has been drawn (every object of their canvases shown, one
//                             second of frames each): the font chains made, the bytes of their glyph
//                             atlases, how often an atlas grew (or started over), the resident pages of
//                             the font files FreeType maps and the process's growth (C as above).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/ad_manager.h"
#include "level/global_value.h"
#include "localization/language_config.h"
#include "localization/language_manager.h"
#include "offscreen_gl.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/font.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/state_dump.h"
#include "platform/world_render/step_poses.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {
namespace {

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

size_t countTree(const GameObject* o) {
    size_t n = 1;
    for (const GameObject* c : o->children()) n += countTree(c);
    return n;
}

void TranslateLevelUi(benchmark::State& state) {
    Log::setConsole(false);
    World world;
    RecordingHostBridge host;
    host.setActivityInt("getGGtype", 1);
    host.setActivityInt("getLanguageType", 1);
    world.systemOf<HostBridgeSystem>().setBridge(&host);
    SceneLoader loader(LEAPRUN_CONTENT_DIR);
    loader.loadProject(world);
    GameObject* ads = world.createObject("ADManager");
    ads->setActive(false);
    ads->addComponent<ADManager>()->Locale_area = gnhw::CN;
    ads->setActive(true);
    GameObject* lm = world.createObject("LanguageManager");
    lm->setActive(false);
    auto* manager = lm->addComponent<LanguageManager>();
    lm->setActive(true);
    GameObject* prototype = loader.loadTemplate(world, "templates/level/level_ui.json");
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* copy = world.instantiate(prototype);
        state.ResumeTiming();
        manager->changeTextPart(copy);
        state.PauseTiming();
        if (!objects) objects = countTree(copy);
        world.destroy(copy);
        world.frame(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(TranslateLevelUi)->Unit(benchmark::kMicrosecond);

std::u32string gameCharacters() {
    std::set<char32_t> seen;
    for (const LanguageConfig::Row& row : LanguageConfig::languageArray())
        for (size_t c = 1; c < 3; ++c)
            for (char32_t ch : decodeUtf8(row[c])) seen.insert(ch);
    return std::u32string(seen.begin(), seen.end());
}

void FontChainMemory(benchmark::State& state) {
    Assets::setContentRoot(LEAPRUN_CONTENT_DIR);
    const std::string face = state.range(0) ? "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
                                            : "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    const std::u32string chars = gameCharacters();
    std::string text;
    for (char32_t c : chars) {
        if (c < 0x80) text += static_cast<char>(c);
        else if (c < 0x800) text += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            text += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (c & 0x3F))};
    }
    double loaded = 0, drawn = 0, missing = 0;
    for (auto _ : state) {
        const long before = residentKb();
        std::string error;
        std::unique_ptr<Font> font = Font::load(std::vector<std::string>{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", face}, error);
        if (!font) {
            state.SkipWithError(error.c_str());
            return;
        }
        loaded = static_cast<double>(residentKb() - before);
        missing = 0;
        for (char32_t c : chars) missing += font->hasGlyph(c) ? 0 : 1;
        std::vector<GlyphQuad> quads;
        UiTextRun run;
        run.text = text;
        run.size = 36;
        run.rect = {0, 0, 100000, 100};
        font->layout(run, quads);
        drawn = static_cast<double>(residentKb() - before);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["loadedKiB"] = loaded;
    state.counters["drawnKiB"] = drawn;
    state.counters["characters"] = static_cast<double>(chars.size());
    state.counters["missing"] = missing;
}
BENCHMARK(FontChainMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void StartUpToFirstFrame(benchmark::State& state) {
    const std::string shot = "/tmp/leaprun_language_bench_" + std::to_string(getpid()) + ".png";
    std::vector<std::string> args{LEAPRUN_EXECUTABLE, "--headless", "--content", LEAPRUN_CONTENT_DIR, "--frames", "1",
                                  "--screenshot", shot, "--at-frame", "1"};
    if (state.range(0)) args.insert(args.end(), {"--set", "ADManager:ADManager.Locale_area=\"CN\""});
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", "/tmp", 1);  // the preference store away from the user's own
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("leaprun failed");
            return;
        }
    }
    std::remove(shot.c_str());
}
BENCHMARK(StartUpToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start-up and font figures come from a fresh run of this program (`--child MODE MARKET`), so that
// no face, picture or table loaded by another benchmark in this process is already at hand.
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60;
const char* const kChinaMarket = "ADManager:ADManager.Locale_area=\"CN\"";

// Builds scenes through the loader and, in a China-market run, sets the ad manager's market on the
// start scene as it is built, before its create hooks, as `leaprun --set` does.
class MarketSceneSource final : public SceneSource {
public:
    MarketSceneSource(SceneSource& inner, bool china) : inner_(inner), china_(china) {}
    std::vector<GameObject*> build(World& world, const std::string& sceneName) override {
        std::vector<GameObject*> staged = inner_.build(world, sceneName);
        bool applied = false;
        if (china_ && sceneName == "Start") applyStagedOverride(world, staged, kChinaMarket, applied);
        return staged;
    }

private:
    SceneSource& inner_;
    bool china_;
};

struct StartedGame {
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    RecordingHostBridge host;
    std::unique_ptr<World> world = std::make_unique<World>();
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    MarketSceneSource source;
    std::unique_ptr<WorldRenderer> drawer;

    std::vector<double> phaseMs;  // the start scene, the home screen

    StartedGame(OffscreenGl& gl, bool china) : source(loader, china) {
        auto mark = std::chrono::steady_clock::now();
        auto phase = [&] {
            const auto now = std::chrono::steady_clock::now();
            phaseMs.push_back(std::chrono::duration<double, std::milli>(now - mark).count());
            mark = now;
        };
        PreferenceStore::setCurrent(&prefs);
        host.setActivityInt("getGGtype", 1);
        host.setActivityInt("getLanguageType", 2);
        world->systemOf<HostBridgeSystem>().setBridge(&host);
        world->setFixedFrameTime(kFrame);
        world->setScreenSize({float(kWidth), float(kHeight)});
        world->systemOf<PhysicsSystem>();
        world->systemOf<StepPoses>();
        drawer = std::make_unique<WorldRenderer>(*gl.renderer);
        loader.loadProject(*world);
        world->setSceneSource(&source);
        world->loadSceneNow("Start");
        world->frame(kFrame);
        // The start scene hands over once the logo is down; a China-market build holds it on purpose.
        if (ADManager* ads = ADManager::instance(); ads && ads->isInvoking("logo")) {
            ads->cancelInvoke("logo");
            ads->callMessage("logo");
        }
        phase();
        world->loadSceneNow("HomeScene");
        world->frame(kFrame);
        phase();
    }
    ~StartedGame() {
        world.reset();
        PreferenceStore::setCurrent(nullptr);
    }
    void draw(OffscreenGl& gl) {
        RenderFrame frame;
        drawer->build(*world, kWidth, kHeight, frame);
        gl.renderer->render(frame, kWidth, kHeight);
        gl.renderer->finish();
    }
};

void showAll(GameObject* o) {
    if (!o) return;
    o->setActive(true);
    for (GameObject* c : o->children()) showAll(c);
}

// A mapping's first line ("7f01-7f02 r--p ... path"), not one of its "Name: value" lines.
bool isMappingLine(const std::string& line) {
    const std::string range = line.substr(0, line.find(' '));
    return range.find('-') != std::string::npos &&
           range.find_first_not_of("0123456789abcdef-") == std::string::npos;
}

// Resident kilobytes of the font files mapped into this process.
long fontFilesResidentKb() {
    std::ifstream maps("/proc/self/smaps");
    long total = 0;
    bool font = false;
    for (std::string line; std::getline(maps, line);) {
        if (line.rfind("Rss:", 0) == 0) {
            if (font) total += std::stol(line.substr(4));
        } else if (isMappingLine(line)) {
            const std::string end = line.size() > 4 ? line.substr(line.size() - 4) : "";
            font = end == ".ttf" || end == ".ttc" || end == ".otf";
        }
    }
    return total;
}

// CPU time of every thread of this process (the software rasteriser's included), in ms.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

int runChild(const std::string& mode, bool china) {
    Log::setConsole(false);
    OffscreenGl gl(kWidth, kHeight);
    if (!gl.target) {
        std::printf("error %s\n", gl.error.c_str());
        return 1;
    }
    if (mode == "startup") {
        const double cpuStart = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        StartedGame game(gl, china);
        const auto drawing = std::chrono::steady_clock::now();
        game.draw(gl);
        const auto end = std::chrono::steady_clock::now();
        const double cpu = processCpuMs() - cpuStart;
        if (game.world->activeSceneName() != "HomeScene") return std::printf("error no home screen\n"), 1;
        std::printf("ms %f\ncpuMs %f\nstartMs %f\nhomeMs %f\ndrawMs %f\n",
                    std::chrono::duration<double, std::milli>(end - start).count(), cpu, game.phaseMs[0],
                    game.phaseMs[1], std::chrono::duration<double, std::milli>(end - drawing).count());
        return 0;
    }
    const long before = residentKb();
    StartedGame game(gl, china);
    auto showEveryText = [&](const std::string& canvas) {
        showAll(game.world->findPath(canvas, true));
        for (int i = 0; i < 60; ++i) {  // the cards' fade-ins, the first frame of everything shown
            game.world->frame(kFrame);
            game.draw(gl);
        }
    };
    showEveryText("Canvas");
    GlobalValue::levelPlaying = 1;
    game.world->loadSceneNow("Level 1");
    game.world->frame(kFrame);
    showEveryText("Level UI/Canvas");
    if (game.world->activeSceneName() != "Level 1") return std::printf("error left the level\n"), 1;
    long atlasBytes = 0, chains = 0, generations = 0;
    for (FontId id = 1; Font* font = gl.renderer->font(id); ++id, ++chains) {
        atlasBytes += long(font->atlas().size()) * font->atlas().size();  // one coverage byte a pixel
        generations += font->atlasGeneration();
    }
    std::printf("chains %ld\natlasKiB %ld\natlasGenerations %ld\nfaceFilesKiB %ld\nprocessKiB %ld\n", chains,
                atlasBytes / 1024, generations, fontFilesResidentKb(), residentKb() - before);
    return 0;
}

// The figures a fresh run printed, by name.
std::map<std::string, double> childFigures(const std::string& mode, bool china, std::string& error) {
    const std::string out = "/tmp/leaprun_language_bench_" + std::to_string(getpid()) + ".txt";
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string self = "/proc/self/exe", child = "--child", market = china ? "cn" : "en", m = mode;
        char* argv[] = {self.data(), child.data(), m.data(), market.data(), nullptr};
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::map<std::string, double> figures;
    std::ifstream in(out);
    for (std::string name; in >> name;) {
        if (name == "error") {
            std::getline(in, error);
            break;
        }
        in >> figures[name];
    }
    unlink(out.c_str());
    if (error.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) error = "the run failed";
    return figures;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The two markets take turns, so that a change in the shared machine's load weighs on both alike.
void StartUpToHomeScreen(benchmark::State& state) {
    constexpr int kRounds = 15;
    std::map<std::string, std::vector<double>> figures;  // "en ms", "cn drawMs", ...
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool china = (round + turn) % 2 == 1;
                std::string error;
                std::map<std::string, double> run = childFigures("startup", china, error);
                if (!error.empty()) return state.SkipWithError(error.c_str());
                for (const auto& [name, value] : run) figures[std::string(china ? "cn " : "en ") + name].push_back(value);
            }
        }
    }
    for (const auto& [name, values] : figures) state.counters[name] = median(values);
    state.counters["cn/en"] = median(figures["cn ms"]) / median(figures["en ms"]);
    state.counters["cn/en cpu"] = median(figures["cn cpuMs"]) / median(figures["en cpuMs"]);
}
BENCHMARK(StartUpToHomeScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

void FontsAfterEveryString(benchmark::State& state) {
    std::map<std::string, double> figures;
    for (auto _ : state) {
        std::string error;
        figures = childFigures("fonts", state.range(0) != 0, error);
        if (!error.empty()) return state.SkipWithError(error.c_str());
    }
    for (const auto& [name, value] : figures) state.counters[name] = value;
}
BENCHMARK(FontsAfterEveryString)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace leaprun

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") return leaprun::runChild(argv[2], std::string(argv[3]) == "cn");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
