// The difficulty table and chart drawn from solver reports: a level solved, one measured on its recorded
// replay and one not solved, each in its own row with what it was measured on, the narrowest window's
// press and place, and the length; the chart draws a bar for each level with figures, lighter for the
// replay, and names the one without.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "../../support/files.h"
#include "../../support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using leaprun::test_support::readFile;
using leaprun::test_support::writeFile;

TEST(DifficultyTable, EachReportIsARowAndABarSayingWhatItWasMeasuredOn) {
    const fs::path dir = fs::temp_directory_path() / ("leaprun_difficulty_" + std::to_string(getpid()));
    fs::create_directories(dir);
    writeFile(dir / "a.json", R"({"scene": "Level 1", "solved": true, "inputs": 2, "narrowestSeconds": 0.25,
        "finishSeconds": 51.25, "presses": [
          {"action": "jump", "seconds": 8.5, "x": 40.0, "windowSeconds": 0.45},
          {"action": "slide", "seconds": 20.25, "x": 101.5, "windowSeconds": 0.25}]})");
    writeFile(dir / "b.json", R"({"scene": "Level <2>", "solved": true, "measured": "content/scenes/Level 2.finish.txt",
        "inputs": 1, "narrowestSeconds": 0.1, "finishSeconds": 60,
        "presses": [{"action": "jump", "seconds": 9, "x": 42.5, "windowSeconds": 0.1}]})");
    writeFile(dir / "c.json", R"({"scene": "Level 3", "solved": false, "failure": "no script found in 9 attempts"})");
    ASSERT_EQ(leaprun::test_support::runProgram({LEAPRUN_SOLVER_EXECUTABLE, "--chart", (dir / "chart.svg").string(),
                                                 (dir / "a.json").string(), (dir / "b.json").string(),
                                                 (dir / "c.json").string()},
                                                dir / "table.md", dir / "stderr.txt"),
              0)
        << readFile(dir / "stderr.txt");
    const std::string table = readFile(dir / "table.md"), svg = readFile(dir / "chart.svg");

    EXPECT_NE(table.find("| Level 1 | a script the solver found | 2 | 0.250 | slide at 20.25 s, x 101.5 | 51.2 |"),
              std::string::npos) << table;
    EXPECT_NE(table.find("| Level <2> | its recorded replay | 1 | 0.100 | jump at 9.00 s, x 42.5 | 60.0 |"),
              std::string::npos) << table;
    EXPECT_NE(table.find("| Level 3 | unsolved: no script found in 9 attempts |"), std::string::npos) << table;
    EXPECT_NE(table.find("- Level 1: jump 8.50 s (x 40.0): 0.450; slide 20.25 s (x 101.5): 0.250"), std::string::npos)
        << table;

    EXPECT_NE(svg.find("Level &lt;2&gt;"), std::string::npos) << "names are escaped";
    EXPECT_EQ(svg.find("Level <2>"), std::string::npos);
    // Bars on a scale of 0.5 s over 240 px.
    EXPECT_NE(svg.find("height=\"120.0\" fill=\"#2f6f9f\""), std::string::npos) << "the solved level's bar: " << svg;
    EXPECT_NE(svg.find("height=\"48.0\" fill=\"#9cc3e0\""), std::string::npos) << "the replay's bar, lighter";
    EXPECT_NE(svg.find(">unsolved</text>"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
