// Every numbered level finished by the replays its level record names, from a fresh store (holding
// only the unlock of that level, as the level select needs), by the real headless runner: a level edit
// that breaks its replay fails here. Each replay ends with the finish card up; the store shows the next
// level unlocked, and an all-stars replay leaves the three stars of the level taken. The last level's
// card offers no next level. "Test All Features" (level -1) is finished by its replay too, and unlocks
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/content_check.h"
#include "platform/core/json.h"
#include "platform/prefs/preference_store.h"
#include "support/files.h"
#include "support/subprocess.h"

namespace {

using leaprun::Json;
using leaprun::test_support::readFile;

struct Replay {
    std::string scene;
    int level = 0;
    bool last = false;
    std::string input, goal;
    double seconds = 0;
};

std::vector<Replay> shippedReplays() {
    const std::string list = LEAPRUN_CONTENT_DIR "/scenes.json";
    const Json scenes = leaprun::parseContentJson(leaprun::readContentFile(list), list).at("scenes");
    int lastLevel = 0;
    for (const Json& s : scenes) lastLevel = std::max(lastLevel, leaprun::levelNumberOf(s.get<std::string>()));
    std::vector<Replay> out;
    for (const Json& s : scenes) {
        const std::string name = s.get<std::string>();
        // The special level plays as level -1.
        const int level = name == "Test All Features" ? -1 : leaprun::levelNumberOf(name);
        if (!level) continue;
        const std::string file = LEAPRUN_CONTENT_DIR "/scenes/" + name + ".json";
        const Json scene = leaprun::parseContentJson(leaprun::readContentFile(file), file);
        const Json record = scene.value("level", Json::object());
        // A level without replays still gets a case, which fails: every level is proven finishable.
        if (!record.contains("replays") || record["replays"].empty()) out.push_back({name, level, level == lastLevel, "", "", 0});
        for (const Json& r : record.value("replays", Json::array()))
            out.push_back({name, level, level == lastLevel, r.at("input"), r.value("goal", "Finish"), r.at("seconds")});
    }
    return out;
}

void PrintTo(const Replay& r, std::ostream* os) { *os << r.scene << " by " << r.input; }

class LevelReplay : public ::testing::TestWithParam<Replay> {};

const Json* objectAt(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

TEST_P(LevelReplay, FinishesTheLevelFromAFreshStore) {
    const Replay& r = GetParam();
    ASSERT_FALSE(r.input.empty()) << r.scene << " has no replay in its level record";
    const auto dir = leaprun::test_support::freshTestFolder("leaprun_replay_");
    const auto prefs = dir / "prefs.sqlite";
    // A fresh store but for the unlock that lets a player open level n from the level select.
    if (r.level > 1) leaprun::PreferenceStore(prefs).setInt("LevelHighest", r.level);
    const int status = leaprun::test_support::runProgram(
        {LEAPRUN_EXECUTABLE, "--headless", "--content", LEAPRUN_CONTENT_DIR, "--scene", r.scene, "--set",
         "GlobalValue.levelPlaying=" + std::to_string(r.level), "--input", LEAPRUN_CONTENT_DIR "/" + r.input,
         "--frames", std::to_string(std::lround(r.seconds * 60)), "--prefs", prefs.string(), "--dump",
         (dir / "dump.json").string(), "--log", (dir / "log.txt").string()},
        dir / "stdout.txt", dir / "stderr.txt");
    ASSERT_EQ(status, 0) << readFile(dir / "stderr.txt");
    const Json dump = Json::parse(readFile(dir / "dump.json"));

    const Json* manager = objectAt(dump, "GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ((*manager)["components"][0]["fields"]["gameState"], "Finish") << r.input << " does not finish " << r.scene;
    const Json* card = objectAt(dump, "Level UI/Canvas/Finish");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ((*card)["activeInHierarchy"], true) << "the finish card is up by the end of the replay";
    leaprun::PreferenceStore store(prefs);
    if (r.level < 0) {
        EXPECT_EQ(store.getInt("LevelHighest", 1), 1) << "the special level unlocks nothing";
        return;
    }
    const Json* next = objectAt(dump, "Level UI/Canvas/Finish/Card/Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ((*next)["activeInHierarchy"], !r.last) << "the next level is offered unless this is the last";
    EXPECT_EQ(store.getInt("LevelHighest", 1), r.level + 1);
    if (r.goal == "AllStars") {
        for (int star = 1; star <= 3; ++star)
            EXPECT_EQ(store.getInt("ATE" + std::to_string(r.level) + std::to_string(star), 0), 1) << "star " << star;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, LevelReplay, ::testing::ValuesIn(shippedReplays()),
                         [](const ::testing::TestParamInfo<Replay>& param) {
                             std::string name = param.param.scene + "_" + param.param.goal;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
