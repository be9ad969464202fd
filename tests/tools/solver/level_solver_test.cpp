// The solver on a fixture level of one gap and one slide ceiling: it finds the two presses, the script
// it writes finishes the level when the runner plays it, and each timing window is exact to the frame
// (one frame past either edge fails, each edge played afresh rather than from a forked copy). A script
// given rather than found is measured the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "../../support/files.h"
#include "../../support/subprocess.h"
#include "level_solver.h"

namespace {

namespace fs = std::filesystem;
using namespace leaprun;

SolverSettings fixtureLevel() {
    SolverSettings s;
    s.contentDir = LEAPRUN_TEST_DIR "/tools/solver/content";
    s.scene = "Gap And Ceiling";
    s.maxSeconds = 20;
    s.maxAttempts = 3000;
    return s;
}

TEST(LevelSolver, FindsTheJumpAndTheSlideWithExactWindows) {
    LevelSolver solver(fixtureLevel());
    std::string error;
    std::optional<SolverReport> report = solver.solve(error);
    ASSERT_TRUE(report) << error;
    ASSERT_TRUE(report->solved) << report->failure;
    ASSERT_EQ(report->presses.size(), 2u) << solver.script(report->presses);
    EXPECT_EQ(report->presses[0].action, PressAction::Jump);
    EXPECT_EQ(report->presses[1].action, PressAction::Slide);
    ASSERT_EQ(report->windows.size(), 2u);

    const double dt = 1.0 / 60.0;
    for (size_t i = 0; i < report->windows.size(); ++i) {
        SCOPED_TRACE(i);
        const PressWindow& w = report->windows[i];
        EXPECT_LE(w.earliest, w.press.frame);
        EXPECT_GE(w.latest, w.press.frame);
        // Both edges and the frames just past them, each played again with the other press as found.
        auto finishesAt = [&](uint64_t frame) {
            std::vector<Press> moved = report->presses;
            moved[i].frame = frame;
            return solver.reachesGoal(solver.play(moved));
        };
        EXPECT_TRUE(finishesAt(w.earliest));
        EXPECT_TRUE(finishesAt(w.latest));
        EXPECT_FALSE(finishesAt(w.earliest - 1));
        EXPECT_FALSE(finishesAt(w.latest + 1));
        // A 3-unit gap and a 1-unit ceiling at 5 units a second leave a fair but finite margin.
        const double width = static_cast<double>(w.latest - w.earliest + 1) * dt;
        EXPECT_GT(width, 0.05);
        EXPECT_LT(width, 1.5);
    }
    EXPECT_DOUBLE_EQ(report->narrowestSeconds(dt),
                     std::min(report->windows[0].latest - report->windows[0].earliest + 1,
                              report->windows[1].latest - report->windows[1].earliest + 1) * dt);

    // The runner plays the script as written, from a fresh store, to the finish.
    const fs::path dir = fs::temp_directory_path() / ("leaprun_solver_" + std::to_string(getpid()));
    fs::create_directories(dir);
    test_support::writeFile(dir / "found.txt", solver.script(report->presses));
    ASSERT_EQ(test_support::runProgram({LEAPRUN_EXECUTABLE, "--headless", "--content", fixtureLevel().contentDir, "--scene",
                                         "Gap And Ceiling", "--seconds", "20", "--input", (dir / "found.txt").string(),
                                         "--prefs", (dir / "prefs.db").string(), "--log", (dir / "log.txt").string(),
                                         "--dump", (dir / "dump.json").string()},
                                        dir / "stdout.txt", dir / "stderr.txt"),
              0)
        << test_support::readFile(dir / "stderr.txt");
    const nlohmann::json dump = nlohmann::json::parse(test_support::readFile(dir / "dump.json"));
    std::string state;
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "GameManager") state = c["fields"]["gameState"];
    EXPECT_EQ(state, "Finish");
    fs::remove_all(dir);

    // The script read back and measured as a given one has the same presses and the same windows.
    double start = 0;
    std::string readError;
    std::optional<std::vector<Press>> given =
        LevelSolver::pressesOf(solver.script(report->presses), dt, start, readError);
    ASSERT_TRUE(given) << readError;
    EXPECT_DOUBLE_EQ(start, 0.5);
    ASSERT_EQ(given->size(), report->presses.size());
    for (size_t i = 0; i < given->size(); ++i) {
        EXPECT_EQ((*given)[i].frame, report->presses[i].frame);
        EXPECT_EQ((*given)[i].hold, report->presses[i].hold);
        EXPECT_EQ((*given)[i].action, report->presses[i].action);
    }
    LevelSolver measurer(fixtureLevel());
    std::optional<SolverReport> measured = measurer.measure(*given, error);
    ASSERT_TRUE(measured && measured->solved) << error;
    ASSERT_EQ(measured->windows.size(), report->windows.size());
    for (size_t i = 0; i < measured->windows.size(); ++i) {
        EXPECT_EQ(measured->windows[i].earliest, report->windows[i].earliest);
        EXPECT_EQ(measured->windows[i].latest, report->windows[i].latest);
    }
    EXPECT_GT(measured->finishSeconds, 9.0);
}

TEST(LevelSolver, AGivenScriptThatDoesNotFinishIsReportedNotMeasured) {
    LevelSolver solver(fixtureLevel());
    std::string error;
    std::optional<SolverReport> report = solver.measure({{PressAction::Jump, 280, 3}}, error);
    ASSERT_TRUE(report) << error;
    EXPECT_FALSE(report->solved);
    EXPECT_NE(report->failure.find("does not reach the goal"), std::string::npos) << report->failure;
    EXPECT_TRUE(report->windows.empty());
}

TEST(LevelSolver, ScriptsItCannotPlayAreRefusedWithTheLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"0.5 tap 640 400\n2 key-down Return\n2.1 key-up Return\n", "line 2: only a start tap"},
        {"0.5 tap 640 400\n2 tap 100 100\n", "line 2: only a start tap"},
        {"0.5 tap 640 400\nsoon key-down Space\n", "line 2: not an event"},
        {"0.5 tap 640 400\n2 key-down Space\n", "never comes up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        double start = 0;
        std::string error;
        EXPECT_FALSE(LevelSolver::pressesOf(c.script, 1.0 / 60, start, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Comments, blank lines and a hold: frames as the runner feeds them.
    double start = 0;
    std::string error;
    auto presses = LevelSolver::pressesOf("# a run\n\n0.5 tap 640 400\n8.55 key-down J\n9.05 key-up J\n", 1.0 / 60, start, error);
    ASSERT_TRUE(presses) << error;
    ASSERT_EQ(presses->size(), 1u);
    EXPECT_EQ((*presses)[0].action, PressAction::Jetpack);
    EXPECT_EQ((*presses)[0].frame, 513u);
    EXPECT_EQ((*presses)[0].hold, 30u);
}

TEST(LevelSolver, WithoutPressesTheCharacterDiesInTheGap) {
    LevelSolver solver(fixtureLevel());
    const Outcome o = solver.play({});
    EXPECT_FALSE(o.finished);
    EXPECT_EQ(o.ending, "death");
    // Running at 5 units a second from x 0 after the start at 0.5 s, the gap's edge is at x 20.
    EXPECT_GT(o.endFrame * (1.0 / 60.0), 4.5);
    EXPECT_LT(o.endFrame * (1.0 / 60.0), 6.0);
}

}  // namespace
