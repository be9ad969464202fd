// The solver on a fixture level of one gap and one slide ceiling: it finds the two presses, the script
// it writes finishes the level when the runner plays it, and each timing window is exact to the frame
// (one frame past either edge fails).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "../../support/files.h"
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
    const std::string command = std::string("'") + LEAPRUN_EXECUTABLE + "' --headless --content '" +
                                fixtureLevel().contentDir + "' --scene 'Gap And Ceiling' --seconds 20 --input '" +
                                (dir / "found.txt").string() + "' --prefs '" + (dir / "prefs.db").string() +
                                "' --log '" + (dir / "log.txt").string() + "' --dump '" + (dir / "dump.json").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << test_support::readFile(dir / "log.txt");
    const nlohmann::json dump = nlohmann::json::parse(test_support::readFile(dir / "dump.json"));
    std::string state;
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "GameManager") state = c["fields"]["gameState"];
    EXPECT_EQ(state, "Finish");
    fs::remove_all(dir);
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
