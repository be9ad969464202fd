// The windowed game played from start to finish with one input device at a time: `leaprun` opens a real
// window (on the display given, else under xvfb-run), goes from the start scene to the Playground, and
// the scripted run of the Playground is sent into the window as SDL events: key events for the
// keyboard, a virtual game controller's buttons for the gamepad; its music plays through SDL2_mixer. And
// the host shell's overlay answers a click in the window.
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

#include "../support/files.h"
#include "../support/program.h"
#include "platform/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;
using leaprun::test_support::readFile;
using Json = nlohmann::json;

// A scripted run (the Playground's full run unless another is given) with its presses made on one
// device: the opening tap becomes a press of `startWith`, and every key becomes what `keyFor` gives
// (same times).
std::string onOneDevice(const std::string& eventKind, const std::string& startWith,
                        const std::vector<std::pair<std::string, std::string>>& keyFor,
                        const std::string& run = LEAPRUN_TEST_DIR "/player/fixtures/playground_run.txt") {
    std::istringstream lines(readFile(run));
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

// Runs `leaprun` in a window (on the display given, else under xvfb-run) with `script` as its input;
// returns its log, with the end state in `end`. Skips when there is no way to open a window.
struct WindowRun {
    bool skipped = false;
    int status = -1;
    std::string log;
    Json end;
    int lives = 0, highest = 0;  // from the preference file the run wrote
    int coins = 0, unlocked2 = 0, pickedCard = 0, pickedPlayer = 0;
};

WindowRun runInWindow(const std::string& name, const std::string& script, std::vector<std::string> more,
                      const std::string& content = LEAPRUN_CONTENT_DIR) {
    WindowRun r;
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (!display && !fs::exists("/usr/bin/xvfb-run")) {
        r.skipped = true;
        return r;
    }
    const fs::path dir = fs::temp_directory_path() / ("leaprun_windowed_" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "run.txt") << script;
    std::vector<std::string> args;
    if (!display) args = {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
    for (const std::string& a : leaprun::test_support::programCommand(LEAPRUN_EXECUTABLE)) args.push_back(a);
    for (std::string a : {std::string("--content"), content,
                          std::string("--prefs"), (dir / "prefs.db").string(), std::string("--input"),
                          (dir / "run.txt").string(), std::string("--dump"), (dir / "end.json").string()})
        args.push_back(a);
    args.insert(args.end(), more.begin(), more.end());
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    // xvfb-run -a picks a free display number by its lock files; two tests starting at once can pick
    // the same one, and the loser's server fails to start: try again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        pid_t pid = fork();
        if (pid == 0) {
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
            unsetenv("SDL_VIDEODRIVER");
            setenv("SDL_AUDIODRIVER", "dummy", 1);  // a sound device that plays into nothing
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.log = readFile(out) + readFile(err);
        if (display || r.log.find("Xvfb failed to start") == std::string::npos) break;
    }
    r.end = Json::parse(readFile(dir / "end.json"), nullptr, false);
    {
        leaprun::PreferenceStore prefs(dir / "prefs.db");
        r.lives = prefs.getInt("SavedLive", 5);
        r.highest = prefs.getInt("LevelHighest", 1);
        r.coins = prefs.getInt("SavedCoins", 100);
        r.unlocked2 = prefs.getInt("UnlockChar2", 0);
        r.pickedCard = prefs.getInt("choosenCharacterID", 1);
        r.pickedPlayer = prefs.getInt("ChooseCharacterID", 0);
    }
    fs::remove_all(dir);
    return r;
}

const Json* findObject(const Json& objects, const std::string& path) {
    for (const Json& o : objects) {
        if (o["path"] == path) return &o;
        if (o.contains("children"))
            if (const Json* found = findObject(o["children"], path)) return found;
    }
    return nullptr;
}

struct Device {
    const char* name;
    std::string script;
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

struct WindowedGame : ::testing::TestWithParam<Device> {};

TEST_P(WindowedGame, PlaygroundIsFinishedFromTheStartSceneWithOneDeviceAlone) {
    // The start scene goes on to the Playground here, in place of the home screen.
    WindowRun r = runInWindow(GetParam().name, GetParam().script,
                              {"--screen", "640x360", "--seconds", "34", "--set", "StartSceneFlow:StartSceneFlow.nextScene=Playground"});
    if (r.skipped) GTEST_SKIP() << "no display and no xvfb-run";
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("window: x11"), std::string::npos) << "a real window: " << r.log;
    EXPECT_NE(r.log.find("first frame of scene Playground drawn"), std::string::npos) << r.log;
    ASSERT_FALSE(r.end.is_discarded());
    EXPECT_EQ(r.end["scene"], "Playground");
    const Json* manager = findObject(r.end["objects"], "GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ((*manager)["components"][0]["fields"]["gameState"], "Finish") << "stopped at frame " << r.end["frame"];

    // The level's music plays through the sound device, looping.
    EXPECT_NE(r.log.find("audio: playing through SDL2_mixer"), std::string::npos) << r.log;
    const Json* sound = findObject(r.end["objects"], "SoundManager");
    ASSERT_NE(sound, nullptr);
    bool music = false;
    for (const Json& c : (*sound)["components"])
        if (c["type"] == "SoundEmitter" && c["fields"]["clip"] == "sounds/music.wav")
            music = c["fields"]["isPlaying"] == true && c["fields"]["loop"] == true;
    EXPECT_TRUE(music) << sound->dump();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WindowedGame,
    ::testing::Values(Device{"Keyboard", onOneDevice("key", "Return", {{"Space", "Space"}, {"S", "S"}, {"J", "J"}})},
                      // A jumps (and, held, flies the jetpack), B slides.
                      Device{"Gamepad", onOneDevice("button", "A", {{"Space", "A"}, {"S", "B"}, {"J", "A"}})}),
    [](const ::testing::TestParamInfo<Device>& p) { return std::string(p.param.name); });

// The first level as a new player meets it: from a fresh store, its finishing replay played in a window
// by key presses alone (Return to start, then the replay's own keys), to the finish, with the next level
// unlocked in the preference file.
TEST(WindowedFirstLevel, Level1IsFinishedByKeyPressesAndUnlocksLevel2) {
    const Json record = Json::parse(readFile(LEAPRUN_CONTENT_DIR "/scenes/Level 1.json"), nullptr, true, true)["level"];
    std::string replay;
    double seconds = 0;
    for (const Json& r : record["replays"])
        if (r["goal"] == "Finish") replay = r["input"], seconds = r["seconds"];
    ASSERT_FALSE(replay.empty()) << "Level 1 has no finishing replay";
    const std::string keys =
        onOneDevice("key", "Return", {{"Space", "Space"}, {"S", "S"}, {"J", "J"}}, LEAPRUN_CONTENT_DIR "/" + replay);
    WindowRun r = runInWindow("level1", keys,
                              {"--scene", "Level 1", "--set", "GlobalValue.levelPlaying=1", "--screen", "640x360",
                               "--seconds", std::to_string(seconds)});
    if (r.skipped) GTEST_SKIP() << "no display and no xvfb-run";
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("window: x11"), std::string::npos) << "a real window: " << r.log;
    ASSERT_FALSE(r.end.is_discarded());
    EXPECT_EQ(r.end["scene"], "Level 1");
    const Json* manager = findObject(r.end["objects"], "GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ((*manager)["components"][0]["fields"]["gameState"], "Finish") << "stopped at frame " << r.end["frame"];
    EXPECT_EQ(r.highest, 2) << "Level 2 unlocked";
}

// The host shell's overlay in the window takes the mouse: with a rewarded video up, a click on its
// "Close early" button (which lies over one of the AD Test scene's own buttons) ends the video that way,
// and the scene's button under it never sees the click.
TEST(WindowedHostOverlay, AClickOnTheVideoOverlayAnswersItAndNotTheGameUnderIt) {
    // showVideoForIndex, then "Close early" at 1280x720, over the "reigstExitCb" button of the scene.
    WindowRun r = runInWindow("overlay", "0.5 tap 810 400\n0.8 tap 600 220\n",
                              {"--scene", "AD Test", "--screen", "1280x720", "--seconds", "2"});
    if (r.skipped) GTEST_SKIP() << "no display and no xvfb-run";
    ASSERT_EQ(r.status, 0) << r.log;
    const Json* text = findObject(r.end["objects"], "Panel/LastCallback");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ((*text)["components"][1]["fields"]["text"], "onVideoClose(7)") << r.log;
}

// A script of taps on a 1280x720 screen made for a 640x360 window, which draws faster on a software
// rasteriser: every tap at half its place.
std::string halvedTaps(const std::string& file) {
    std::istringstream lines(readFile(file));
    std::ostringstream halved;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string time, kind;
        double x = 0, y = 0;
        if (!(words >> time >> kind) || time[0] == '#') continue;
        if (kind == "tap" && words >> x >> y) halved << time << " tap " << x / 2 << " " << y / 2 << "\n";
        else halved << line << "\n";
    }
    return halved.str();
}

// The level loop of the flow fixtures played in a window by taps at half the reference size (640x360,
// so every position of the script is halved): the continue with a heart, the rewarded video answered by
// a click on the host overlay's "Complete" (its videos wait for an answer), pause and resume, the finish,
// the next level, a restart there. The host's interstitials close by themselves in 0.2 s, before the
// taps that follow them.
TEST(WindowedLevelFlow, ThePlaygroundLoopIsPlayedByClicksOnTheButtons) {
    const fs::path host = fs::temp_directory_path() / ("leaprun_flow_host_" + std::to_string(getpid()) + ".json");
    std::ofstream(host) << R"({"videos": ["never"], "interstitialSeconds": 0.2})";
    WindowRun r = runInWindow("flow", halvedTaps(LEAPRUN_TEST_DIR "/app/flow/playground_loop.txt"),
                              {"--scene", "Playground", "--set", "GlobalValue.levelPlaying=1", "--host", host.string(),
                               "--screen", "640x360", "--seconds", "48.5"},
                              LEAPRUN_TEST_DIR "/app/flow_content");
    fs::remove(host);
    if (r.skipped) GTEST_SKIP() << "no display and no xvfb-run";
    ASSERT_EQ(r.status, 0) << r.log;
    ASSERT_FALSE(r.end.is_discarded());
    EXPECT_EQ(r.end["scene"], "Level 2") << r.log;
    EXPECT_EQ(r.end["statics"]["GlobalValue"]["levelPlaying"], 2);
    EXPECT_EQ(r.end["statics"]["CharacterHolder"]["dieTimes"], 6) << "three placements, two level starts, one restart";
    EXPECT_NE(r.log.find("==onVideoComplete=="), std::string::npos);
    const Json* manager = findObject(r.end["objects"], "GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ((*manager)["components"][0]["fields"]["gameState"], "Waiting");
    EXPECT_EQ(r.lives, 5) << "one heart picked up, one spent";
    EXPECT_EQ(r.highest, 2);
}

// The home journey of tests/app/home_journey_test.cpp in a window: launch, home, level select, Level 1,
// the next level, home from its pause card, a life bought in the shop, coins from a watched video, the
// second card bought and picked, and Level 2 spawning that character, with the store read back. Ads are
// off (the ad type query fails, so it stays 0: no interstitials, a video's reward at once): the host's
// overlay runs on real time, and a loaded machine would move it onto a tap.
TEST(WindowedHomeJourney, TheFrontEndIsPlayedByClicksOnItsButtons) {
    const fs::path host = fs::temp_directory_path() / ("leaprun_home_host_" + std::to_string(getpid()) + ".json");
    std::ofstream(host) << R"({"getGGtype": "unavailable"})";
    WindowRun r = runInWindow("home", halvedTaps(LEAPRUN_TEST_DIR "/app/flow/home_journey.txt"),
                              {"--host", host.string(), "--screen", "640x360", "--seconds", "20.5"},
                              LEAPRUN_TEST_DIR "/app/flow_content");
    fs::remove(host);
    if (r.skipped) GTEST_SKIP() << "no display and no xvfb-run";
    ASSERT_EQ(r.status, 0) << r.log;
    ASSERT_FALSE(r.end.is_discarded());
    EXPECT_NE(r.log.find("first frame of scene HomeScene drawn"), std::string::npos) << r.log;
    EXPECT_EQ(r.end["scene"], "Level 2") << r.log;
    const Json* player = findObject(r.end["objects"], "Sprinter");
    ASSERT_NE(player, nullptr) << "the picked character spawned";
    EXPECT_EQ(r.highest, 2);
    EXPECT_EQ(r.lives, 6) << "one life bought";
    EXPECT_EQ(r.coins, 2) << "100 + 2 collected - 50 for the life + 100 for the video - 150 for the card";
    EXPECT_EQ(r.unlocked2, 1);
    EXPECT_EQ(r.pickedCard, 2);
    EXPECT_EQ(r.pickedPlayer, 2);
}

}  // namespace

