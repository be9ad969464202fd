// What the two languages cost:
//   TranslateLevelUi          translating the level's interface (its largest screen: the display and
//                             every card) as a TranslateObject_enable does on activation, China build.
//   FontChainMemory/F         resident memory a font chain adds once loaded and once every character
//                             of the game's texts is rasterised at 36 px (F 0: Droid Sans Fallback, F 1:
//                             Noto Sans CJK); "missing" counts the characters of our texts it lacks.
//   StartUpToFirstFrame/C     `leaprun --headless` from launch to the first frame drawn offscreen
//                             (the start scene; C 0 English, C 1 China market).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/ad_manager.h"
#include "localization/language_config.h"
#include "localization/language_manager.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/font.h"
#include "platform/scene/scene_loader.h"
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

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
