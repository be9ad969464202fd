// The home screen as a player meets it, from the outside: `leaprun --headless` from launch on the flow
// fixtures (the shipped start and home scenes, three short levels), driven by taps on the real buttons
// of tests/app/flow/home_journey.txt. Each step replays the script from a fresh store for as long as it
// takes to reach that step, then reads the end state (--dump) and the SQLite preference file back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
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

// Plays the game in a child process and judges it by two files the run leaves behind: the JSON end
// state and the preference database. play() starts from an empty store, runs a tap script for a
// given time and returns both results as one Ended, which the step table compares row by row. The
// other two tests build their own command lines on the shipped content, since one needs coins
// stored beforehand and the other a market setting.
struct Stored {
    int coins, lives, highest, unlocked2, pickedCard, pickedPlayer;
    bool operator==(const Stored&) const = default;
};

// googletest finds this operator and prints both sides of a failed comparison field by field;
// without it a mismatch would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const Stored& s) {
    return os << "coins " << s.coins << ", lives " << s.lives << ", highest " << s.highest << ", card 2 unlocked "
              << s.unlocked2 << ", picked card " << s.pickedCard << ", picked player " << s.pickedPlayer;
}

// A run's end state and what it left in the preference store.
struct Ended : RunDump {
    Stored stored{};
};

struct HomeJourney : ::testing::Test {
    fs::path dir;
    void SetUp() override { dir = freshTestFolder("leaprun_home_journey_"); }
    void TearDown() override { fs::remove_all(dir); }

    // Time becomes frames at 60 per second, so 0.4 s runs 24 frames and 10.6 s runs 636. The
    // script is the same for each call; a longer run just gets further into it.
    Ended play(double seconds) {
        // Without this the coins and unlocks of the previous call would carry over into the next.
        // On the first call there is nothing to remove, which is not an error.
        fs::remove(dir / "prefs.db");
        writeFile(dir / "host.json", R"({"interstitialSeconds": 0.2})");
        // lround rather than a cast, because a product such as 12.6 * 60 may land just under 756
        // and would lose a frame if cut off.
        const std::vector<std::string> args{
            LEAPRUN_EXECUTABLE, "--headless", "--content", LEAPRUN_TEST_DIR "/app/flow_content", "--host",
            (dir / "host.json").string(), "--prefs", (dir / "prefs.db").string(), "--input",
            LEAPRUN_TEST_DIR "/app/flow/home_journey.txt", "--frames", std::to_string(std::lround(seconds * 60)), "--dump",
            (dir / "end.json").string()};
        const int status = runProgram(args, "/dev/null", dir / "stderr.txt");
        // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded
        // here and play() goes on; the caller stops at an unreadable dump.
        EXPECT_EQ(status, 0) << readFile(dir / "stderr.txt");
        Ended r{RunDump::read(dir / "end.json")};
        PreferenceStore prefs(dir / "prefs.db");
        // The second argument is what a key reads as when the run never wrote it, so an untouched
        // store gives 100, 5, 1, 0, 1, 0, as in the first row of the step table. The two character
        // keys differ in spelling and are separate values: the first defaults to 1, the second to
        // 0.
        r.stored = {prefs.getInt("SavedCoins", 100), prefs.getInt("SavedLive", 5),      prefs.getInt("LevelHighest", 1),
                    prefs.getInt("UnlockChar2", 0),  prefs.getInt("choosenCharacterID", 1), prefs.getInt("ChooseCharacterID", 0)};
        return r;
    }
};

TEST_F(HomeJourney, FromLaunchThroughALevelTheShopAndACardToTheNextLevelWithThatCharacter) {
    struct Step {
        const char* label;
        double seconds;
        const char* scene;
        Stored stored;
        std::function<void(const Ended&)> check;
    };
    // The rows are in script order and build on each other. The coins go from 100 to 102 after the
    // level, 52 after a life for 50, 152 after the video and 2 after a card for 150.
    const Step steps[] = {
        {"launched: the home screen after the start scene", 0.4, "HomeScene", {100, 5, 1, 0, 1, 0},
         [](const Ended& r) {
             EXPECT_TRUE(r.shown("Canvas/Home"));
             EXPECT_FALSE(r.shown("Canvas/LevelSelect"));
             EXPECT_EQ(r.end["focus"]["button"], "Canvas/Home/Play");
         }},
        {"the level select: level 1 open and newest, level 2 locked", 0.8, "HomeScene", {100, 5, 1, 0, 1, 0},
         [](const Ended& r) {
             EXPECT_TRUE(r.shown("Canvas/LevelSelect/Card/Grid/1/Current"));
             EXPECT_TRUE(r.shown("Canvas/LevelSelect/Card/Grid/2/Lock"));
             EXPECT_EQ(r.fields("Canvas/LevelSelect/Card/Grid/2", "UiButton")["interactable"], false);
             EXPECT_FALSE(r.shown("Canvas/LevelSelect/Card/Grid/4")) << "no scene for level 4";
         }},
        {"level 1 from its tile", 1.5, "Level 1", {100, 5, 1, 0, 1, 0},
         [](const Ended& r) { EXPECT_EQ(r.end["statics"]["GlobalValue"]["levelPlaying"], 1); }},
        {"finished, and on to the next level", 10.6, "Level 2", {102, 5, 2, 0, 1, 0},
         [](const Ended& r) { EXPECT_EQ(r.end["statics"]["GlobalValue"]["levelPlaying"], 2); }},
        {"paused there", 12.0, "Level 2", {102, 5, 2, 0, 1, 0}, [](const Ended& r) { EXPECT_EQ(r.end["timeScale"], 0); }},
        {"home from the pause card, running", 12.6, "HomeScene", {102, 5, 2, 0, 1, 0},
         [](const Ended& r) {
             // The row before saw 0 here, so leaving through the pause card has to set time
             // running again.
             EXPECT_EQ(r.end["timeScale"], 1);
             EXPECT_EQ(r.end["statics"]["GlobalValue"]["levelPlaying"], -1);
         }},
        {"the shop sold a life", 13.5, "HomeScene", {52, 6, 2, 0, 1, 0},
         [](const Ended& r) {
             EXPECT_EQ(r.text("Canvas/Shop/Card/Coins/Counter"), "x52");
             EXPECT_EQ(r.text("Canvas/Shop/Card/Lives/Counter"), "x6");
         }},
        {"a watched video paid 100 coins; back closed the shop", 16.4, "HomeScene", {152, 6, 2, 0, 1, 0},
         [](const Ended& r) {
             EXPECT_FALSE(r.shown("Canvas/Shop"));
             EXPECT_EQ(r.text("Canvas/Home/Coins/Counter"), "x152");
         }},
        {"the second card bought, not picked", 17.4, "HomeScene", {2, 6, 2, 1, 1, 0},
         [](const Ended& r) {
             // The labels read "already chosen" and "choose": buying takes the 150 coins and sets
             // the unlock but leaves the first card picked.
             EXPECT_EQ(r.text("Canvas/Characters/Card/Pages/Page1/Runner/State"), "已经选择");
             EXPECT_EQ(r.text("Canvas/Characters/Card/Pages/Page1/Sprinter/State"), "选择");
         }},
        {"and picked", 18.3, "HomeScene", {2, 6, 2, 1, 2, 2},
         [](const Ended& r) { EXPECT_EQ(r.text("Canvas/Characters/Card/Pages/Page1/Sprinter/State"), "已经选择"); }},
        {"the next level spawns that character", 20.5, "Level 2", {2, 6, 2, 1, 2, 2},
         [](const Ended& r) {
             const Json player = r.fields("Sprinter", "PlayerController");
             // Indexing a null const value throws, so a missing object has to end the check here.
             ASSERT_FALSE(player.is_null()) << "the picked template's copy";
             EXPECT_EQ(player["playerID"], 2);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        Ended r = play(s.seconds);
        // Ends the test, later rows included, while a failed EXPECT below still lets the next rows
        // run.
        ASSERT_FALSE(r.end.is_discarded());
        EXPECT_EQ(r.end["scene"], s.scene);
        EXPECT_EQ(r.stored, s.stored);
        s.check(r);
    }
}

// The shipped home screen and Level 1: with 1000 coins stored, the fifth card (on the second page) is
// bought and picked by taps, and the level then spawns its character.
TEST_F(HomeJourney, TheFifthCharacterBoughtAndPickedOnTheSecondPageIsTheOneLevelOneSpawns) {
    {
        // The braces close the store before the game opens the same file.
        PreferenceStore prefs(dir / "prefs.db");
        prefs.setInt("SavedCoins", 1000);
    }
    writeFile(dir / "host.json", R"({"interstitialSeconds": 0.2})");
    // play() cannot be used here, since it deletes the store. 420 frames are 7 seconds at 60 per
    // second.
    const int status = runProgram({LEAPRUN_EXECUTABLE, "--headless", "--content", LEAPRUN_CONTENT_DIR, "--host",
                                   (dir / "host.json").string(), "--prefs", (dir / "prefs.db").string(), "--scene",
                                   "HomeScene", "--input", LEAPRUN_TEST_DIR "/app/flow/fifth_character.txt", "--frames",
                                   "420", "--dump", (dir / "end.json").string()},
                                  "/dev/null", dir / "stderr.txt");
    ASSERT_EQ(status, 0) << readFile(dir / "stderr.txt");
    const RunDump r = RunDump::read(dir / "end.json");
    ASSERT_FALSE(r.end.is_discarded());
    EXPECT_EQ(r.end["scene"], "Level 1");
    const Json player = r.fields("Kiko", "PlayerController");
    ASSERT_FALSE(player.is_null()) << "the fifth template's copy in place of the placed character";
    EXPECT_EQ(player["playerID"], 5);

    PreferenceStore prefs(dir / "prefs.db");
    EXPECT_EQ(prefs.getInt("SavedCoins", 100), 200) << "800 paid";
    // A key never written reads as 0, so the loop also catches an unlock stored for the wrong
    // card.
    for (int card = 1; card <= 6; ++card)
        EXPECT_EQ(prefs.getInt("UnlockChar" + std::to_string(card), 0), card == 5 ? 1 : 0) << "card " << card;
    EXPECT_EQ(prefs.getInt("choosenCharacterID", 1), 5);
    EXPECT_EQ(prefs.getInt("ChooseCharacterID", 0), 5);
}

// The cards carry the translation table's nicknames: a China-market build shows the Chinese of the four
// that have one, and the other two as they are written in both.
TEST_F(HomeJourney, TheCardsShowTheNicknamesInTheLanguageOfTheMarket) {
    // Paired by index with the names of each market, so the order and the count of six must match.
    const char* cards[] = {"Page1/Runner", "Page1/Sprinter", "Page1/Nova", "Page2/Bolt", "Page2/Kiko", "Page2/Zed"};
    struct Market {
        const char* area;
        std::vector<std::string> names;
    } markets[] = {{"EN", {"Dash", "Pixel", "Nova", "Bolt", "Kiko", "Zed"}},
                   {"CN", {"疾风", "像素", "新星", "闪电", "Kiko", "Zed"}}};
    for (const Market& m : markets) {
        SCOPED_TRACE(m.area);
        // Nothing is tapped: the names are read from the dump after 120 frames. The inner quotes
        // are part of the argument, which reaches the game as ADManager:ADManager.Locale_area="CN"
        // in the second round.
        const int status = runProgram({LEAPRUN_EXECUTABLE, "--headless", "--content", LEAPRUN_CONTENT_DIR, "--prefs",
                                       (dir / "prefs.db").string(), "--scene", "HomeScene", "--set",
                                       std::string("ADManager:ADManager.Locale_area=\"") + m.area + "\"", "--frames",
                                       "120", "--dump", (dir / "end.json").string()},
                                      "/dev/null", dir / "stderr.txt");
        ASSERT_EQ(status, 0) << readFile(dir / "stderr.txt");
        const RunDump r = RunDump::read(dir / "end.json");
        ASSERT_EQ(r.end["scene"], "HomeScene");
        for (size_t i = 0; i < std::size(cards); ++i)
            EXPECT_EQ(r.text(std::string("Canvas/Characters/Card/Pages/") + cards[i] + "/Name"), m.names[i]) << cards[i];
    }
}

}  // namespace
