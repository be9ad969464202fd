// The shipped content through the real `leaprun`: the start scene hands over to the home screen, the
// "AD Test" scene's buttons drive every operation of the ad manager against the desktop host shell, and
// the Hazards scene's run shows its stomps and laser beams in the trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../support/files.h"
#include "../support/program.h"

namespace {

namespace fs = std::filesystem;
using leaprun::test_support::readFile;
using leaprun::test_support::writeFile;
using Json = nlohmann::json;

struct ShippedContent : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("leaprun_start_" + std::to_string(getpid())) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs leaprun headless on the shipped content with its preference store and output in the test's
    // folder; returns the exit status, with stderr in `err`.
    int leaprun(std::vector<std::string> args, std::string& err) {
        args.insert(args.begin(), {"--headless", "--content", LEAPRUN_CONTENT_DIR, "--screen", "1280x720",
                                   "--prefs", (dir / "prefs.db").string()});
        const fs::path errFile = dir / "stderr.txt";
        pid_t pid = fork();
        if (pid == 0) {
            if (!freopen("/dev/null", "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(127);
            std::vector<char*> argv{const_cast<char*>(LEAPRUN_EXECUTABLE)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            leaprun::test_support::execProgram(argv.data());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        err = readFile(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The home screen of a market ("EN" or "CN") played by the input script `taps` for 200 frames, with
    // further `--set` overrides; its end state, or an empty object (and a failure) when the run fails.
    Json homeScreenIn(const std::string& market, const std::string& taps, std::vector<std::string> sets = {}) {
        writeFile(dir / "taps.txt", taps);
        std::vector<std::string> args{"--scene", "HomeScene", "--set", "ADManager:ADManager.Locale_area=\"" + market + "\""};
        for (std::string& s : sets) args.insert(args.end(), {"--set", s});
        args.insert(args.end(), {"--input", (dir / "taps.txt").string(), "--frames", "200", "--dump", (dir / "dump.json").string()});
        std::string err;
        if (const int status = leaprun(args, err); status != 0) {
            ADD_FAILURE() << "exit " << status << ": " << err;
            return Json::object();
        }
        return Json::parse(readFile(dir / "dump.json"));
    }

    std::vector<Json> traceLines(const fs::path& path) {
        std::vector<Json> out;
        std::istringstream in(readFile(path));
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
};

const Json* findObject(const Json& objects, const std::string& path) {
    for (const Json& o : objects)
        if (o["path"] == path) return &o;
    return nullptr;
}

const Json* component(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// Host calls of a trace as "frame: call", failed ones with " failed".
std::vector<std::string> hostCalls(const std::vector<Json>& trace) {
    std::vector<std::string> out;
    for (const Json& line : trace)
        for (const Json& call : line.value("host", Json::array()))
            out.push_back(call["call"].get<std::string>() + (call.contains("error") ? " failed" : ""));
    return out;
}

TEST_F(ShippedContent, StartSceneBringsTheAdManagerAndGoesOnToTheHomeScreen) {
    struct Case {
        const char* host;
        int adType;                      // what the manager settled on
        std::vector<std::string> calls;  // host calls of the run
    };
    const Case cases[] = {
        // The language manager asks first, on creation; the ad manager's ad type comes at its first frame.
        {R"({"getGGtype": 1})", 3, {"getLanguageType()", "getGGtype()", "showBanner()"}},  // outside China
        {R"({"getGGtype": "unavailable"})", 0, {"getLanguageType()", "getGGtype() failed"}},  // ads stay off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        writeFile(dir / "host.json", c.host);
        std::string err;
        ASSERT_EQ(leaprun({"--host", (dir / "host.json").string(), "--frames", "5", "--dump", (dir / "dump.json").string(),
                           "--trace", (dir / "trace.jsonl").string(), "--watch", "StartSceneFlow", "--log",
                           (dir / "log.txt").string()},
                          err),
                  0)
            << err;
        Json dump = Json::parse(readFile(dir / "dump.json"));
        EXPECT_EQ(dump["scene"], "HomeScene");
        for (const char* path : {"ADManager/Canvas_AD/Image", "ADManager/Canvas_AD/ADTest/native",
                                 "ADManager/Canvas_AD/ADTest/nativeImg", "ADManager/Canvas_AD/ADTest/InsertTest",
                                 "ADManager/Canvas_AD/ADTest/bannerTest", "ADManager/Canvas_AD/ADTest/videoTest",
                                 "ADManager/Canvas_AD/ADTest/InsertVideo", "ADManager/Canvas_AD/ADTest/gameCenterDialog"})
            EXPECT_NE(findObject(dump["objects"], path), nullptr) << path;
        const Json* manager = findObject(dump["objects"], "ADManager");
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ((*component(*manager, "ADManager"))["fields"]["ggtype"], c.adType);
        EXPECT_EQ((*findObject(dump["objects"], "ADManager/Canvas_AD/Image"))["active"], false);
        const std::vector<Json> trace = traceLines(dir / "trace.jsonl");
        ASSERT_EQ(trace.size(), 5u);
        EXPECT_EQ(trace.front()["objects"].size(), 1u) << "the run begins in the start scene";
        EXPECT_TRUE(trace.back()["objects"].empty()) << "which is gone by the fifth frame";
        EXPECT_EQ(hostCalls(trace), c.calls);
        EXPECT_NE(readFile(dir / "log.txt").find("start scene: going on to HomeScene"), std::string::npos);
    }
}

TEST_F(ShippedContent, TheMarketIsChosenOnTheCommandLineBeforeTheAdManagerStarts) {
    writeFile(dir / "host.json", R"({"getGGtype": 1})");
    std::string err;
    ASSERT_EQ(leaprun({"--host", (dir / "host.json").string(), "--frames", "3", "--set",
                       "ADManager:ADManager.Locale_area=\"CN\"", "--dump", (dir / "dump.json").string()},
                      err),
              0)
        << err;
    Json dump = Json::parse(readFile(dir / "dump.json"));
    const Json& fields = (*component(*findObject(dump["objects"], "ADManager"), "ADManager"))["fields"];
    EXPECT_EQ(fields["Locale_area"], "CN");
    EXPECT_EQ(fields["isGuoNei"], true) << "set on creation from the market given";
    EXPECT_EQ(fields["ggtype"], 1) << "a China-market build keeps the host's ad type";
}

// Whether UTF-8 text holds a CJK ideograph, and whether it is all ASCII.
bool hasIdeograph(const std::string& text) {
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0xE4 && b <= 0xE9) return true;  // lead bytes of U+4E00..U+9FFF
    }
    return false;
}
bool isAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

TEST_F(ShippedContent, ChineseScreensShowChineseWhereEnglishOnesShowLatin) {
    struct Text {
        const char* path;
        const char* english;
    };
    const Text texts[] = {
        {"Level UI/Canvas/StartPopUp/Card/Hint", "Tap to run"},
        {"Level UI/Canvas/HUD/Jump/Label", "JUMP"},
        {"Level UI/Canvas/Pause/Card/Title", "PAUSE"},  // by the table, though its card is not open
        {"Level UI/Canvas/HUD/Slide/Label", "SLIDE"},
    };
    for (const char* market : {"EN", "CN"}) {
        SCOPED_TRACE(market);
        std::string err;
        ASSERT_EQ(leaprun({"--scene", "Playground", "--frames", "200", "--set",
                           std::string("ADManager:ADManager.Locale_area=\"") + market + "\"", "--dump",
                           (dir / "dump.json").string()},
                          err),
                  0)
            << err;
        const Json dump = Json::parse(readFile(dir / "dump.json"));
        const bool china = std::string(market) == "CN";
        for (const Text& t : texts) {
            const Json* o = findObject(dump["objects"], t.path);
            ASSERT_NE(o, nullptr) << t.path;
            const Json& fields = (*component(*o, "UiText"))["fields"];
            const std::string shown = fields["text"];
            if (china) {
                EXPECT_TRUE(hasIdeograph(shown)) << t.path << ": " << shown;
                EXPECT_EQ(fields["font"], "fonts/chinese.json") << t.path;
            } else {
                EXPECT_EQ(shown, t.english) << t.path;
                EXPECT_TRUE(isAscii(shown));
            }
        }
        const Json* notice = findObject(dump["objects"], "Level UI/Canvas/ChinaNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ((*notice)["active"], china) << "the notice exists in Chinese only";
    }
}

TEST_F(ShippedContent, TheChineseHomeScreenShowsChineseWhereTheEnglishOneShowsLatin) {
    // The welcome popup of China-market builds waits for Play (52 units below the card's middle, 40
    // above the screen's), then the start-up logo's 2.5 s run; the English start goes straight on.
    writeFile(dir / "taps.txt", "4.0 tap 640 348\n");
    for (const char* market : {"EN", "CN"}) {
        SCOPED_TRACE(market);
        std::string err;
        ASSERT_EQ(leaprun({"--frames", "540", "--set", std::string("ADManager:ADManager.Locale_area=\"") + market + "\"",
                           "--input", (dir / "taps.txt").string(), "--dump", (dir / "dump.json").string()},
                          err),
                  0)
            << err;
        const Json dump = Json::parse(readFile(dir / "dump.json"));
        ASSERT_EQ(dump["scene"], "HomeScene");
        const bool china = std::string(market) == "CN";
        for (const char* path : {"Canvas/Home/Title", "Canvas/Home/Play/Label", "Canvas/Home/Levels/Label"}) {
            const Json* o = findObject(dump["objects"], path);
            ASSERT_NE(o, nullptr) << path;
            const std::string shown = (*component(*o, "UiText"))["fields"]["text"];
            EXPECT_EQ(hasIdeograph(shown), china) << path << ": " << shown;
            EXPECT_EQ(isAscii(shown), !china) << path << ": " << shown;
        }
    }
}

// The menu's level titles keep their Chinese in every build but show only in Chinese ones; English
// builds show the English twin beside each, written into the cards not opened yet as well. In the test
// level the lives counter reads "关卡", which an English build covers with its own "∞".
TEST_F(ShippedContent, LevelTextsShowInTheLanguageOfTheBuild) {
    struct Case {
        const char* market;
        const char* scene;
        int level;
        const char* chinese;
        const char* english;
        const char* lives;    // the menu's counter, in every build
        bool unlimitedShown;  // the "∞" in its place
    };
    const Case cases[] = {
        {"EN", "Level 1", 1, "关卡 1", "Level 1", "x5", false},
        {"CN", "Level 1", 1, "关卡 1", "Level 1", "x5", false},
        {"EN", "Test All Features", -1, "极限挑战", "Test All Features", "关卡", true},
        {"CN", "Test All Features", -1, "极限挑战", "Test All Features", "关卡", false},
    };
    const char* places[][2] = {{"HUD/Title", "HUD/TitleEnglish"},
                               {"StartPopUp/Card/Level", "StartPopUp/Card/LevelEnglish"},
                               {"Pause/Card/Level", "Pause/Card/LevelEnglish"},
                               {"Finish/Card/Level", "Finish/Card/LevelEnglish"},
                               {"GameOver/Card/Level", "GameOver/Card/LevelEnglish"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.market) + " " + c.scene);
        std::string err;
        // Half a second in: the start popup is open, the other cards are not.
        ASSERT_EQ(leaprun({"--scene", c.scene, "--set", "GlobalValue.levelPlaying=" + std::to_string(c.level), "--set",
                           std::string("ADManager:ADManager.Locale_area=\"") + c.market + "\"", "--frames", "30",
                           "--dump", (dir / "dump.json").string()},
                          err),
                  0)
            << err;
        const Json dump = Json::parse(readFile(dir / "dump.json"));
        const bool china = std::string(c.market) == "CN";
        auto ui = [&](const std::string& path) {
            const Json* o = findObject(dump["objects"], "Level UI/Canvas/" + path);
            EXPECT_NE(o, nullptr) << path;
            return o ? *o : Json::object({{"components", Json::array()}});
        };
        auto text = [&](const std::string& path) {
            const Json o = ui(path);
            const Json* t = component(o, "UiText");
            return t ? (*t)["fields"]["text"].get<std::string>() : std::string("(no text)");
        };
        for (auto [chinesePath, englishPath] : places) {
            EXPECT_EQ(text(chinesePath), c.chinese) << chinesePath;
            EXPECT_EQ(text(englishPath), c.english) << englishPath;
        }
        for (const std::string place : {"HUD/Title", "StartPopUp/Card/Level"}) {
            EXPECT_EQ(ui(place)["activeInHierarchy"], china) << place;
            EXPECT_EQ(ui(place + "English")["activeInHierarchy"], !china) << place;
        }
        EXPECT_EQ(text("HUD/Lives/Counter"), c.lives);
        EXPECT_EQ(ui("HUD/Lives/Counter")["activeInHierarchy"], !c.unlimitedShown);
        EXPECT_EQ(ui("HUD/Lives/Unlimited")["activeInHierarchy"], c.unlimitedShown);
    }
}

// The character cards write their state in Chinese in every build; English builds show its English twin.
TEST_F(ShippedContent, CharacterCardStatesShowInTheLanguageOfTheBuild) {
    const std::string page = "Canvas/Characters/Card/Pages/Page1/";
    for (const char* market : {"EN", "CN"}) {
        SCOPED_TRACE(market);
        // Characters once the China build's logo is down; the second card open from the start, so one card
        // is picked and one only pickable.
        const Json dump = homeScreenIn(market, "2.6 tap 640 163\n", {page + "Sprinter:MainMenu_ChracterChoose.unlockDefault=true"});
        ASSERT_TRUE(dump.contains("objects"));
        const bool china = std::string(market) == "CN";
        struct Card {
            const char* name;
            const char* chinese;
            const char* english;
        };
        for (const Card& card : {Card{"Runner", "已经选择", "Selected"}, Card{"Sprinter", "选择", "Select"}}) {
            SCOPED_TRACE(card.name);
            const Json* chinese = findObject(dump["objects"], page + card.name + "/State");
            const Json* english = findObject(dump["objects"], page + card.name + "/StateEnglish");
            ASSERT_TRUE(chinese && english);
            EXPECT_EQ((*component(*chinese, "UiText"))["fields"]["text"], card.chinese);
            EXPECT_EQ((*chinese)["activeInHierarchy"], china);
            EXPECT_EQ((*english)["activeInHierarchy"], !china);
            if (!china) {
                EXPECT_EQ((*component(*english, "UiText"))["fields"]["text"], card.english);
                EXPECT_EQ((*component(*english, "UiText"))["fields"]["color"],
                          (*component(*chinese, "UiText"))["fields"]["color"]);
            }
        }
    }
}

// The shop writes "FREE" on its video row in every build; a China-market build reads "免费" in its
// place, and the rows with a price keep their own figures.
TEST_F(ShippedContent, TheShopsFreeRowReadsInTheLanguageOfTheBuild) {
    const std::string card = "Canvas/Shop/Card/";
    for (const char* market : {"EN", "CN"}) {
        SCOPED_TRACE(market);
        const Json dump = homeScreenIn(market, "2.6 tap 964 163\n");  // Shop, once the China build's logo is down
        ASSERT_TRUE(dump.contains("objects"));
        const bool china = std::string(market) == "CN";
        // Whether each row's price text and its Chinese stand-in draw (shown and enabled), and the words.
        auto drawn = [&](const std::string& path) {
            const Json* o = findObject(dump["objects"], card + path);
            EXPECT_NE(o, nullptr) << path;
            return o && (*o)["activeInHierarchy"] == true && (*component(*o, "UiText"))["enabled"] == true;
        };
        auto words = [&](const std::string& path) {
            return (*component(*findObject(dump["objects"], card + path), "UiText"))["fields"]["text"];
        };
        EXPECT_EQ(words("FreeCoins/Buy/Label"), "FREE");
        EXPECT_EQ(drawn("FreeCoins/Buy/Label"), !china);
        EXPECT_EQ(drawn("FreeCoins/Buy/FreeChinese"), china);
        EXPECT_EQ(words("FreeCoins/Buy/FreeChinese"), "免费");
        EXPECT_TRUE(drawn("Life/Buy/Label"));
        EXPECT_FALSE(drawn("Life/Buy/FreeChinese"));
    }
}

// The pause card's title translates itself at each opening (its text logged first); the second pass over
// a title the first one translated changes nothing, and an English build translates nothing.
TEST_F(ShippedContent, ThePauseTitleIsTranslatedAtEachOpening) {
    struct Case {
        const char* market;
        const char* logged;  // the title's text and the "shown+written" languages, at each opening
        const char* shown;
    };
    const Case cases[] = {{"CN", "[info] 暂停\n[info] 1+2\n", "暂停"}, {"EN", "[info] PAUSE\n[info] 2+2\n", "PAUSE"}};
    // The run started by a key, then Escape: pause, resume, pause.
    writeFile(dir / "keys.txt",
              "0.5 key-down Space\n0.55 key-up Space\n1.0 key-down Escape\n1.05 key-up Escape\n"
              "1.5 key-down Escape\n1.55 key-up Escape\n2.0 key-down Escape\n2.05 key-up Escape\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.market);
        std::string err;
        ASSERT_EQ(leaprun({"--scene", "Level 1", "--set", "GlobalValue.levelPlaying=1", "--set",
                           std::string("ADManager:ADManager.Locale_area=\"") + c.market + "\"", "--input",
                           (dir / "keys.txt").string(), "--frames", "150", "--log", (dir / "log.txt").string(),
                           "--dump", (dir / "dump.json").string()},
                          err),
                  0)
            << err;
        const std::string log = readFile(dir / "log.txt");
        const std::string twice = std::string(c.logged) + c.logged;
        EXPECT_NE(log.find(twice), std::string::npos) << log;
        EXPECT_EQ(log.find(twice + c.logged), std::string::npos) << "once per opening";
        const Json dump = Json::parse(readFile(dir / "dump.json"));
        const Json* title = findObject(dump["objects"], "Level UI/Canvas/Pause/Card/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ((*component(*title, "UiText"))["fields"]["text"], c.shown);
        EXPECT_EQ((*findObject(dump["objects"], "Level UI/Canvas/Pause"))["activeInHierarchy"], true);
    }
}

TEST_F(ShippedContent, TheChineseStartPopupHoldsTheStartSceneUntilPlayIsPressed) {
    writeFile(dir / "host.json", R"({"getGGtype": 1})");
    // Play: 52 units below the card, whose middle is 40 above the screen's (720 high: a unit a pixel).
    writeFile(dir / "taps.txt", "4.0 tap 640 348\n");
    std::string err;
    ASSERT_EQ(leaprun({"--host", (dir / "host.json").string(), "--frames", "420", "--set",
                       "ADManager:ADManager.Locale_area=\"CN\"", "--input", (dir / "taps.txt").string(), "--trace",
                       (dir / "trace.jsonl").string(), "--watch", "Welcome"},
                      err),
              0)
        << err;
    const std::vector<Json> trace = traceLines(dir / "trace.jsonl");
    EXPECT_EQ(trace[200]["objects"].size(), 1u) << "still in the start scene after the logo's 2.5 s";
    EXPECT_TRUE(trace.back()["objects"].empty()) << "gone on once Play was pressed";
    std::vector<std::string> calls = hostCalls(trace);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showInsert()"), calls.end()) << "the popup's interstitial";
}

// One press of an AD Test button, then a wait; what the host saw and the panel showed meanwhile.
struct Press {
    const char* button;
    double waitAfter;
    std::vector<std::string> events;  // "call ..." and "text ..." in order
};

TEST_F(ShippedContent, AdTestButtonsDriveEveryAdPathThroughTheHostShell) {
    // Videos: the first completes, the second is closed early; the exit dialog is confirmed.
    writeFile(dir / "host.json", R"({"getGGtype": 1, "delay": 0.2, "videos": ["complete", "close"], "exit": "confirm"})");
    const std::vector<Press> presses = {
        {"showBanner", 0.5, {"call showBanner()"}},
        {"showInsert", 0.5, {"call showInsert()"}},
        {"showInsertCloseSize", 0.7, {}},  // within the 1 s cooldown of ad type 3
        {"showInsertDelay", 2.2, {"call showInsert()"}},
        {"showInsertCloseSize", 0.5, {"call showInsertSzie(40)"}},
        {"showFullScreenVideo", 0.5, {"call FullScreenVideo()"}},
        {"showNative", 0.5, {"call showNative(40, 60, 300)"}},
        {"hideNative", 0.5, {"call hideNative()"}},
        {"showNativeImage", 0.5, {"call showNativeImage(40, 60, 300)", "text onRetrurnBtnStr: Install"}},
        {"hideNativeImg", 0.5, {"call hideNativeImage()"}},
        {"nativeImageBtnClicked", 0.5, {"call nativeImageBtnClicked()"}},
        {"showVideoForIndex", 0.7,
         {"call showVideo()", "call androidToast(\"Watch the full video for a reward\")", "text onVideoShow(7)",
          "call androidToast(\"Reward for success\")", "text onVideoComplete(7)"}},
        // The object-form callback stays set, so it hears this video too before the failure callback.
        {"showVideoForReward", 0.7,
         {"call showVideo()", "call androidToast(\"Watch the full video for a reward\")", "text onVideoShow(7)",
          "call androidToast(\"No reward for not watching full video\")", "text showVideo: no reward"}},
        {"enterVivoGameCenter", 0.5, {"call enterVivoGameCenter()", "text enterVivoGameCenterSucccess"}},
        {"onEvent", 0.5, {"call onEvent(\"ad_test\")"}},
        {"yizc", 0.5, {"call yszc()"}},
        {"more", 0.5, {"call more()"}},
        {"showslts", 0.5, {"call slts(12, \"Suitable for players aged 12 and over.\")"}},
        {"reigstExitCb", 0.5, {"text exit callback registered"}},
        {"exitGame", 0.5, {"call showInsert()", "call exitGame()", "text hostExitGame"}},
        {"androidToast", 0.5, {"call androidToast(\"Toast from AD Test\")"}},
        {"setTimeOut", 1.2, {"text setTimeOut: 1 s passed"}},
        {"getGGType", 0.5, {"call getGGtype()", "text getGGType: 3"}},
        {"logo", 0.5, {}},
    };

    // Where the buttons are: laid out from the canvas's bottom left, one canvas unit a pixel at 1280x720.
    std::string err;
    ASSERT_EQ(leaprun({"--scene", "AD Test", "--frames", "1", "--dump", (dir / "layout.json").string()}, err), 0) << err;
    Json layout = Json::parse(readFile(dir / "layout.json"));
    std::ostringstream script;
    double t = 0.5;
    for (const Press& p : presses) {
        const Json* button = findObject(layout["objects"], std::string("Panel/Buttons/") + p.button);
        ASSERT_NE(button, nullptr) << p.button;
        const Json& rect = (*component(*button, "UiRect"))["fields"];
        ASSERT_EQ(rect["anchorMin"], Json::array({0, 0})) << p.button;
        ASSERT_EQ(rect["anchorMax"], Json::array({0, 0})) << p.button;
        script << t << " tap " << rect["anchoredPosition"][0] << ' ' << rect["anchoredPosition"][1] << '\n';
        t += p.waitAfter;
    }
    writeFile(dir / "taps.txt", script.str());

    ASSERT_EQ(leaprun({"--scene", "AD Test", "--host", (dir / "host.json").string(), "--input",
                       (dir / "taps.txt").string(), "--seconds", std::to_string(t), "--trace",
                       (dir / "trace.jsonl").string(), "--watch", "Panel/LastCallback", "--dump",
                       (dir / "dump.json").string(), "--log", (dir / "log.txt").string()},
                      err),
              0)
        << err;

    std::vector<std::string> expected = {"call getLanguageType()", "call getGGtype()", "call showBanner()",
                                         "text no callback yet"};
    for (const Press& p : presses) expected.insert(expected.end(), p.events.begin(), p.events.end());
    std::vector<std::string> seen;
    std::string text;
    Json notice;
    for (const Json& line : traceLines(dir / "trace.jsonl")) {
        for (const Json& call : line.value("host", Json::array())) {
            seen.push_back("call " + call["call"].get<std::string>() + (call.contains("error") ? " failed" : ""));
            if (call["method"] == "slts") notice = call["args"];
        }
        ASSERT_EQ(line["objects"].size(), 1u);
        std::string now = (*component(line["objects"][0], "UiText"))["fields"]["text"];
        if (now != text) seen.push_back("text " + now);
        text = now;
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(notice, Json::parse(R"([12, "Suitable for players aged 12 and over."])")) << "ints and texts as they went";

    const std::string log = readFile(dir / "log.txt");
    EXPECT_NE(log.find("==插屏间隔未到=="), std::string::npos) << "the blocked interstitial says why";
    EXPECT_NE(log.find("AD Test: onVideoClose(7)"), std::string::npos);
    EXPECT_NE(log.find("host: showBanner()"), std::string::npos) << "the shell logs every call";
    Json dump = Json::parse(readFile(dir / "dump.json"));
    EXPECT_EQ(dump["scene"], "AD Test");
    EXPECT_EQ((*findObject(dump["objects"], "ADManager/Canvas_AD/Image"))["active"], false);
}

// What a script checks from outside: the sounds each frame started, and the fields of the watched enemy
// and beam on the same trace line.
TEST_F(ShippedContent, HazardsRunShowsStompsAndBeamsInTheTrace) {
    std::string err;
    ASSERT_EQ(leaprun({"--scene", "Hazards", "--input", LEAPRUN_TEST_DIR "/objects/fixtures/hazards_run.txt",
                       "--seconds", "31", "--trace", (dir / "trace.jsonl").string(), "--watch", "Walker", "--watch",
                       "Laser Sequence/Low", "--dump", (dir / "dump.json").string()},
                      err),
              0)
        << err;
    int stomps = 0, firingFrames = 0, laserPlays = 0;
    for (const Json& line : traceLines(dir / "trace.jsonl")) {
        const Json sounds = line.value("sounds", Json::array());
        const auto played = [&](const char* clip) { return int(std::count(sounds.begin(), sounds.end(), clip)); };
        if (played("sounds/squash.wav") > 0 && stomps++ == 0) {
            const Json* walker = findObject(line["objects"], "Walker");
            ASSERT_NE(walker, nullptr);
            EXPECT_EQ((*component(*walker, "SimpleEnemy"))["fields"]["isDead"], true);
        }
        laserPlays += played("sounds/laser.wav");
        if (const Json* beam = findObject(line["objects"], "Laser Sequence/Low")) {
            const bool firing = (*component(*beam, "LaserTrap"))["fields"]["isWorking"];
            EXPECT_EQ((*component(*beam, "BoxCollider"))["enabled"], firing) << "frame " << line["frame"];
            firingFrames += firing;
        }
    }
    EXPECT_GE(stomps, 2);
    EXPECT_EQ(laserPlays, 3);
    EXPECT_EQ(firingFrames, 2 * 12);  // two of the three groups are the low beam's, 0.2 s each
    const Json dump = Json::parse(readFile(dir / "dump.json"));
    EXPECT_EQ((*component(*findObject(dump["objects"], "GameManager"), "GameManager"))["fields"]["gameState"], "Finish");
}

}  // namespace
