// What the home screen costs:
//   LaunchToHome         seconds from the launch of `leaprun` to its first drawn home screen (the log's
//                        "first frame of scene HomeScene drawn"), in a window under a virtual display
//                        (the software renderer), beside tools/bare_window's first frame measured the
//                        same way on the same display; "ratio" is the game's over the bare window's.
//   HomeSceneLoad        building and switching to "HomeScene" (the shipped file, with its templates
//                        cached after the first load, as a return home finds them).
//   HomePeakRss          the peak resident memory of `leaprun` showing the home screen in a window for two
//                        seconds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/global_value.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"
#include "support/virtual_display.h"

namespace leaprun {
namespace {

struct Ran {
    int status = -1;
    std::string out;
    double peakMb = 0;
};

Ran run(std::vector<std::string> args, const std::string& display) {
    const std::string out = "/tmp/leaprun_home_bench_" + std::to_string(getpid()) + ".txt";
    Ran r;
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    rusage usage{};
    wait4(pid, &r.status, 0, &usage);
    r.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    r.out = text.str();
    unlink(out.c_str());
    return r;
}

// The seconds of "<marker> X s after launch" in a program's output; negative when absent.
double secondsAfter(const std::string& out, const std::string& marker) {
    const size_t at = out.find(marker);
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + marker.size());
}

std::string prefsFile() { return "/tmp/leaprun_home_bench_" + std::to_string(getpid()) + ".db"; }

void BM_LaunchToHome(benchmark::State& state) {
    if (!test_support::VirtualDisplay::available()) return state.SkipWithError("no Xvfb");
    test_support::VirtualDisplay display;
    if (display.name().empty()) return state.SkipWithError("Xvfb did not start");
    double game = 0, bare = 0;
    int runs = 0;
    for (auto _ : state) {
        const Ran g = run({LEAPRUN_EXECUTABLE, "--prefs", prefsFile(), "--frames", "20"}, display.name());
        const Ran b = run({BARE_WINDOW_EXECUTABLE, "--frames", "2"}, display.name());
        unlink(prefsFile().c_str());
        const double gs = secondsAfter(g.out, "first frame of scene HomeScene drawn ");
        const double bs = secondsAfter(b.out, "first frame drawn ");
        if (gs < 0) return state.SkipWithError("leaprun drew no home screen");
        game += gs;
        bare += bs;
        ++runs;
        state.SetIterationTime(gs);
    }
    state.counters["home_s"] = game / runs;
    state.counters["bare_window_s"] = bare / runs;
    state.counters["ratio"] = bare > 0 ? game / bare : 0;
}
BENCHMARK(BM_LaunchToHome)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HomeSceneLoad(benchmark::State& state) {
    Log::setConsole(false);
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    PreferenceStore::setCurrent(&prefs);
    World world;
    world.setFixedFrameTime(1.0f / 60);
    SceneLoader loader(LEAPRUN_CONTENT_DIR);
    loader.loadProject(world);
    world.setSceneSource(&loader);
    world.loadSceneNow("HomeScene");  // the templates' first build, as the start scene's hand-over makes it
    world.frame(1.0f / 60);
    for (auto _ : state) {
        world.loadSceneNow("HomeScene");
        world.frame(1.0f / 60);  // creation and the first frame of every widget and card
    }
    PreferenceStore::setCurrent(nullptr);
}
BENCHMARK(BM_HomeSceneLoad)->Unit(benchmark::kMillisecond);

void BM_HomePeakRss(benchmark::State& state) {
    if (!test_support::VirtualDisplay::available()) return state.SkipWithError("no Xvfb");
    test_support::VirtualDisplay display;
    if (display.name().empty()) return state.SkipWithError("Xvfb did not start");
    Ran r;
    for (auto _ : state) {
        r = run({LEAPRUN_EXECUTABLE, "--prefs", prefsFile(), "--seconds", "2"}, display.name());
        unlink(prefsFile().c_str());
    }
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) state.SkipWithError("leaprun failed");
    state.counters["peak_rss_MB"] = r.peakMb;
}
BENCHMARK(BM_HomePeakRss)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
