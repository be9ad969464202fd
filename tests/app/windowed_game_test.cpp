// The windowed game played from start to finish with one input device at a time: `leaprun` opens a real
// window (on the display given, else under xvfb-run), goes from the start scene to the Playground, and
// the scripted run of the Playground is sent into the window as SDL events: key events for the
// keyboard, a virtual game controller's buttons for the gamepad.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The Playground's scripted full run with its presses made on one device: the opening tap becomes a
// press of `startWith`, and every key becomes what `keyFor` gives (same times).
std::string onOneDevice(const std::string& eventKind, const std::string& startWith,
                        const std::vector<std::pair<std::string, std::string>>& keyFor) {
    std::istringstream lines(readFile(LEAPRUN_TEST_DIR "/player/fixtures/playground_run.txt"));
    std::ostringstream out;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string time, kind, arg;
        if (!(words >> time >> kind) || time[0] == '#') continue;
        words >> arg;
        if (kind == "tap") {
            out << time << " " << eventKind << "-down " << startWith << "\n"
                << std::stod(time) + 0.05 << " " << eventKind << "-up " << startWith << "\n";
            continue;
        }
        const std::string direction = kind.substr(kind.find('-'));  // "-down" or "-up"
        std::string mapped;
        for (const auto& [key, to] : keyFor)
            if (key == arg) mapped = to;
        EXPECT_FALSE(mapped.empty()) << "the run presses " << arg;
        out << time << " " << eventKind << direction << " " << mapped << "\n";
    }
    return out.str();
}

struct Device {
    const char* name;
    std::string script;
};

struct WindowedGame : ::testing::TestWithParam<Device> {};

TEST_P(WindowedGame, PlaygroundIsFinishedFromTheStartSceneWithOneDeviceAlone) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (!display && !fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no display and no xvfb-run";
    const fs::path dir = fs::temp_directory_path() / ("leaprun_windowed_" + std::to_string(getpid())) / GetParam().name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "run.txt") << GetParam().script;

    std::vector<std::string> args;
    if (!display) args = {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
    for (std::string a : {std::string(LEAPRUN_EXECUTABLE), std::string("--content"), std::string(LEAPRUN_CONTENT_DIR),
                          std::string("--prefs"), (dir / "prefs.db").string(), std::string("--screen"),
                          std::string("640x360"), std::string("--input"), (dir / "run.txt").string(),
                          std::string("--seconds"), std::string("34"), std::string("--dump"),
                          (dir / "end.json").string()})
        args.push_back(a);
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
        unsetenv("SDL_VIDEODRIVER");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string log = readFile(out) + readFile(err);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_NE(log.find("window: x11"), std::string::npos) << "a real window: " << log;
    EXPECT_NE(log.find("first frame of scene Playground drawn"), std::string::npos) << log;

    const Json end = Json::parse(readFile(dir / "end.json"));
    EXPECT_EQ(end["scene"], "Playground");
    std::string state;
    for (const Json& o : end["objects"])
        if (o["name"] == "GameManager") state = o["components"][0]["fields"]["gameState"];
    EXPECT_EQ(state, "Finish") << "stopped at frame " << end["frame"];
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WindowedGame,
    ::testing::Values(Device{"Keyboard", onOneDevice("key", "Return", {{"Space", "Space"}, {"S", "S"}, {"J", "J"}})},
                      // A jumps (and, held, flies the jetpack), B slides.
                      Device{"Gamepad", onOneDevice("button", "A", {{"Space", "A"}, {"S", "B"}, {"J", "A"}})}),
    [](const ::testing::TestParamInfo<Device>& p) { return std::string(p.param.name); });

}  // namespace
