// The level loop as a player plays it, from the outside: `leaprun --headless` on the flow fixtures (the
// shipped start scene and Playground, three short levels and the shipped home scene), driven by taps on
// the level interface's buttons. After each step the end state (--dump) and the preference store (the
// SQLite file the run wrote) are read back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../support/dump.h"
#include "../support/files.h"
#include "../support/subprocess.h"
#include "platform/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;
using leaprun::PreferenceStore;
using leaprun::test_support::freshTestFolder;
using leaprun::test_support::readFile;
using leaprun::test_support::RunDump;
using leaprun::test_support::runProgram;
using leaprun::test_support::writeFile;
using Json = nlohmann::json;

const std::string kFlowContent = LEAPRUN_TEST_DIR "/app/flow_content";
const std::string kLoop = LEAPRUN_TEST_DIR "/app/flow/playground_loop.txt";

struct Saved {
    int coins = 0, lives = 0, highest = 0;
};

struct Played : RunDump {
    int status = -1;
    std::string err, log;
    Saved saved;
    std::vector<Json> trace;

    std::string gameState() const {
        Json f = fields("GameManager", "GameManager");
        return f.is_null() ? "" : f["gameState"].get<std::string>();
    }
    int levelPlaying() const { return end["statics"]["GlobalValue"]["levelPlaying"]; }
};

struct LevelFlow : ::testing::Test {
    fs::path dir;
    void SetUp() override { dir = freshTestFolder("leaprun_flow_"); }
    void TearDown() override { fs::remove_all(dir); }

    // Values stored before the run, as an earlier session would have left them.
    void store(const std::vector<std::pair<const char*, int>>& values) {
        PreferenceStore prefs(dir / "prefs.db");
        for (const auto& [key, value] : values) prefs.setInt(key, value);
    }

    // Runs the game headless on a scene of the flow content for `seconds`, as level `level`.
    Played play(const std::string& scene, int level, const std::string& script, double seconds,
             const std::vector<std::string>& watch = {}, const std::vector<std::string>& extra = {}) {
        writeFile(dir / "input.txt", script);
        std::vector<std::string> args{LEAPRUN_EXECUTABLE, "--headless", "--content", kFlowContent, "--scene", scene,
                                      "--set", "GlobalValue.levelPlaying=" + std::to_string(level),
                                      "--prefs", (dir / "prefs.db").string(), "--input", (dir / "input.txt").string(),
                                      "--frames", std::to_string(std::lround(seconds * 60)),
                                      "--dump", (dir / "end.json").string(), "--log", (dir / "log.txt").string()};
        for (const std::string& w : watch) args.insert(args.end(), {"--watch", w});
        args.insert(args.end(), extra.begin(), extra.end());
        if (!watch.empty()) args.insert(args.end(), {"--trace", (dir / "trace.jsonl").string()});
        const fs::path err = dir / "stderr.txt";
        Played r;
        r.status = runProgram(args, "/dev/null", err);
        r.err = readFile(err);
        r.log = readFile(dir / "log.txt");
        r.end = RunDump::read(dir / "end.json").end;
        {
            PreferenceStore prefs(dir / "prefs.db");
            r.saved = {prefs.getInt("SavedCoins", 100), prefs.getInt("SavedLive", 5), prefs.getInt("LevelHighest", 1)};
        }
        if (!watch.empty()) {
            std::istringstream lines(readFile(dir / "trace.jsonl"));
            for (std::string line; std::getline(lines, line);) r.trace.push_back(Json::parse(line));
        }
        return r;
    }
};

const char* kUi = "Level UI/Canvas/";
std::string ui(const std::string& path) { return kUi + path; }

// The loop step by step: each row replays the same script from a fresh store for as long as it takes to
// reach that step, then reads the end state and the store. Coins and a heart are collected on the way
// (5 coins; the heart makes 6 lives before the first continue spends one).
TEST_F(LevelFlow, ThePlaygroundLoopByTapsOnTheButtons) {
    const std::string script = readFile(kLoop);
    struct Step {
        const char* label;
        double seconds;
        const char* scene;
        const char* state;
        Saved saved;
        std::function<void(const Played&)> check;
    };
    const Step steps[] = {
        {"fell into the gap's deadzone: the continue offer", 26.5, "Playground", "GameOver", {105, 6, 1},
         [](const Played& r) {
             EXPECT_TRUE(r.shown(ui("Continue")));
             EXPECT_FALSE(r.shown(ui("HUD")));
         }},
        {"continued with a heart", 27.5, "Playground", "Waiting", {105, 5, 1},
         [](const Played& r) {
             EXPECT_FALSE(r.shown(ui("Continue")));
             EXPECT_TRUE(r.shown(ui("HUD")));
             const Json* runner = r.object("Runner");
             ASSERT_NE(runner, nullptr);
             EXPECT_NEAR((*runner)["position"][0].get<double>(), 96.5, 0.01) << "back at the checkpoint";
         }},
        {"fell again", 30.6, "Playground", "GameOver", {105, 5, 1},
         [](const Played& r) { EXPECT_TRUE(r.shown(ui("Continue"))); }},
        {"continued after a video", 32.8, "Playground", "Waiting", {105, 5, 1},
         [](const Played& r) {
             EXPECT_FALSE(r.shown(ui("Continue")));
             EXPECT_NE(r.log.find("==onVideoComplete=="), std::string::npos);
             EXPECT_TRUE(r.shown(ui("DiePopUp"))) << "the third placement";
         }},
        {"paused", 35.5, "Playground", "Playing", {105, 5, 1},
         [](const Played& r) {
             EXPECT_TRUE(r.shown(ui("Pause")));
             EXPECT_EQ(r.end["timeScale"], 0);
         }},
        {"resumed", 37.0, "Playground", "Playing", {105, 5, 1},
         [](const Played& r) {
             EXPECT_FALSE(r.shown(ui("Pause")));
             EXPECT_EQ(r.end["timeScale"], 1);
         }},
        {"finished: the next level is unlocked and offered", 44.0, "Playground", "Finish", {105, 5, 2},
         [](const Played& r) {
             EXPECT_TRUE(r.shown(ui("Finish")));
             EXPECT_TRUE(r.shown(ui("Finish/Card/Next")));
             EXPECT_EQ(r.levelPlaying(), 1);
         }},
        {"on to the next level", 45.5, "Level 2", "Waiting", {105, 5, 2},
         [](const Played& r) {
             EXPECT_EQ(r.levelPlaying(), 2);
             EXPECT_EQ(r.fields(ui("HUD/Title"), "UiText")["text"], "关卡 2");
         }},
        {"restarted", 48.0, "Level 2", "Waiting", {105, 5, 2},
         [](const Played& r) {
             EXPECT_EQ(r.levelPlaying(), 2);
             EXPECT_FALSE(r.shown(ui("Pause")));
             EXPECT_EQ(r.end["statics"]["CharacterHolder"]["dieTimes"], 6) << "a new level start";
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        fs::remove(dir / "prefs.db");
        Played r = play("Playground", 1, script, s.seconds);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(r.end.is_discarded());
        EXPECT_EQ(r.end["scene"], s.scene);
        EXPECT_EQ(r.gameState(), s.state);
        EXPECT_EQ(r.saved.coins, s.saved.coins);
        EXPECT_EQ(r.saved.lives, s.saved.lives);
        EXPECT_EQ(r.saved.highest, s.saved.highest);
        s.check(r);
    }
}

// A short level: started at 0.5 s, the character falls into the deadzone at about 3.5 s; the outcome
// panel comes a second later. The game-over card's buttons: home 516 220, restart 764 220, next (a round
// one by the title) 950 530.
constexpr const char* kStart = "0.5 tap 640 300\n";

TEST_F(LevelFlow, GameOverOffersTheNextLevelBelowTheHighestAndHomeLeavesTheLevel) {
    store({{"SavedLive", 0}, {"LevelHighest", 5}});
    Played r = play("Level 2", 2, std::string(kStart) + "5.5 tap 516 220\n", 6);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.end["scene"], "HomeScene");
    EXPECT_EQ(r.levelPlaying(), -1);
    EXPECT_EQ(r.saved.lives, 0) << "nothing spent";
    Played next = play("Level 2", 2, std::string(kStart) + "5.5 tap 950 530\n", 6);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.end["scene"], "Level 3");

    Played before = play("Level 2", 2, kStart, 5.2);
    EXPECT_TRUE(before.shown(ui("GameOver")));
    EXPECT_TRUE(before.shown(ui("GameOver/Card/Next")));
    EXPECT_FALSE(before.shown(ui("Loading")));
    Played newest = play("Level 3", 3, kStart, 5.2);  // there is no Level 4 either
    EXPECT_TRUE(newest.shown(ui("GameOver")));
    EXPECT_FALSE(newest.shown(ui("GameOver/Card/Next")));
}

// 3, 2, 1 on the timer, then home after three seconds, with no cover shown.
TEST_F(LevelFlow, AnUnansweredOfferGoesHomeAfterItsCountdown) {
    Played r = play("Level 1", 1, kStart, 9, {ui("Continue/Card/Countdown/Number")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.end["scene"], "HomeScene");
    std::vector<std::string> counted;
    uint64_t first = 0, home = 0;
    for (const Json& line : r.trace) {
        if (line["statics"]["GlobalValue"]["levelPlaying"] == -1) {
            home = line["frame"];
            break;
        }
        for (const Json& o : line["objects"])
            if (o["activeInHierarchy"] == true)
                for (const Json& c : o["components"])
                    if (c["type"] == "UiText" && (counted.empty() || counted.back() != c["fields"]["text"])) {
                        if (counted.empty()) first = line["frame"];
                        counted.push_back(c["fields"]["text"]);
                    }
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(home - first, 180u) << "three seconds of 60 frames";
    EXPECT_EQ(r.saved.lives, 5);
}

// The app going to the background mid-run pauses it; Escape (a controller's Start) resumes.
TEST_F(LevelFlow, LosingTheFocusPausesAndEscapeResumes) {
    Played paused = play("Level 1", 1, std::string(kStart) + "1.5 focus-lost\n2.0 focus-gained\n", 2.5);
    ASSERT_EQ(paused.status, 0) << paused.err;
    EXPECT_TRUE(paused.shown(ui("Pause")));
    EXPECT_EQ(paused.end["timeScale"], 0);
    Played resumed = play("Level 1", 1, std::string(kStart) + "1.5 focus-lost\n2.0 key-down Escape\n2.05 key-up Escape\n", 2.5);
    EXPECT_FALSE(resumed.shown(ui("Pause")));
    EXPECT_EQ(resumed.end["timeScale"], 1);
    EXPECT_EQ(resumed.gameState(), "Playing");
}

// The popups of the wait before a run (the start popup, and the die popup at the third placement of a
// character) go with the start of the run, whatever starts it, and stay away when the run started before
// they showed; without a press they wait with the level.
TEST_F(LevelFlow, TheWaitingPopupsGoWhenTheRunStarts) {
    struct Case {
        const char* script;
        bool popupsShown;
        const char* state;
    };
    const Case cases[] = {
        {"", true, "Waiting"},
        {"0.8 key-down Space\n0.85 key-up Space\n", false, "Playing"},
        {"0.1 key-down Space\n0.15 key-up Space\n", false, "Playing"},  // before either shows
        {"0.8 button-down A\n0.85 button-up A\n", false, "Playing"},
        {"0.8 tap 640 300\n", false, "Playing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The third placement: the die popup half a second in, the start popup at 0.2 s.
        Played r = play("Level 1", 1, c.script, 1.5, {}, {"--set", "CharacterHolder.dieTimes=3"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.shown(ui("StartPopUp")), c.popupsShown);
        EXPECT_EQ(r.shown(ui("DiePopUp")), c.popupsShown);
        EXPECT_EQ(r.gameState(), c.state);
    }
}

// The level's cards with a controller and the keyboard alone: Start pauses, the pause panel's primary
// button has the focus and the arrows move it, Escape on the panel resumes (and does not pause again in
// the same press), and A on Resume resumes a run started by a key.
TEST_F(LevelFlow, TheLevelsCardsArePlayedWithoutAPointer) {
    const std::string script =
        "0.5 button-down Start\n0.55 button-up Start\n"
        "0.7 key-down Down\n0.75 key-up Down\n"
        "0.9 key-down Escape\n0.95 key-up Escape\n"
        "1.1 key-down Return\n1.15 key-up Return\n"
        "1.5 key-down Escape\n1.55 key-up Escape\n"
        "1.7 button-down A\n1.75 button-up A\n";
    Played r = play("Level 1", 1, script, 2.0, {ui("Pause")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> focus;
    for (const Json& line : r.trace) {
        const Json& b = line["focus"]["button"];
        const std::string at = b.is_string() ? b.get<std::string>().substr(std::string(kUi).size()) : "none";
        if (focus.empty() || focus.back() != at) focus.push_back(at);
    }
    EXPECT_EQ(focus, (std::vector<std::string>{"none", "Pause/Card/Resume", "Pause/Card/Restart", "none",
                                               "Pause/Card/Resume", "none"}));
    EXPECT_FALSE(r.shown(ui("Pause")));
    EXPECT_EQ(r.end["timeScale"], 1);
    EXPECT_EQ(r.gameState(), "Playing");
}

}  // namespace
