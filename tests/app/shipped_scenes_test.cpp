// Every scene of the shipped scene list, built and played for a second by the headless runner: a scene
// added to content/scenes.json is covered here without a test of its own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "support/files.h"
#include "support/subprocess.h"

namespace {

using leaprun::Json;
using leaprun::test_support::readFile;

// Runs while gtest builds its list of tests, before any test body, so each name becomes a test of
// its own.
std::vector<std::string> shippedScenes() {
    const std::string file = LEAPRUN_CONTENT_DIR "/scenes.json";
    const Json list = leaprun::parseContentJson(leaprun::readContentFile(file), file);
    std::vector<std::string> names;
    for (const Json& n : list.at("scenes")) names.push_back(n.get<std::string>());
    return names;
}

class ShippedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScene, BuildsAndPlaysASecondWithoutAnError) {
    const auto dir = leaprun::test_support::freshTestFolder("leaprun_scenes_");
    const std::string log = (dir / "log.txt").string(), dump = (dir / "dump.json").string();
    // Preferences, log and dump all live in this test's own folder, so no saved state from another
    // run leaks in.
    const int status = leaprun::test_support::runProgram(
        {LEAPRUN_EXECUTABLE, "--headless", "--content", LEAPRUN_CONTENT_DIR, "--scene", GetParam(), "--frames", "60",
         "--prefs", (dir / "prefs.sqlite").string(), "--log", log, "--dump", dump},
        dir / "stdout.txt", dir / "stderr.txt");
    // Stops here on failure, since a run that died may have left no log or dump to read.
    ASSERT_EQ(status, 0) << readFile(dir / "stderr.txt");
    std::istringstream lines(readFile(log));
    // A run can exit with 0 and still have logged errors; EXPECT lets the loop report each such
    // line.
    for (std::string line; std::getline(lines, line);) EXPECT_FALSE(line.starts_with("[error]")) << line;
    const Json state = Json::parse(readFile(dump));
    EXPECT_EQ(state["frame"], 60);
    EXPECT_FALSE(state["objects"].empty());
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedScene, ::testing::ValuesIn(shippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             // gtest takes only letters, digits and underscores in these names, so
                             // "Level 1" becomes "Level_1". Names must stay distinct after this:
                             // "Level-1" would collide with it.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
