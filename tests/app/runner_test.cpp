// The runner from the outside: the built executables run as subprocesses on the fixture project, and
// the tests read their exit status, messages and output files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/files.h"
#include "../support/virtual_display.h"
#include "../support/program.h"
#include "platform/render/image.h"

namespace {

namespace fs = std::filesystem;
using leaprun::test_support::readFile;
using leaprun::test_support::writeFile;
using Json = nlohmann::json;

// Runs the built programs as child processes and judges them by exit status, captured output and
// the files they leave. A test writes its inputs into its own folder, builds arguments (mostly
// with headless()), and calls leaprun() or fixture(), which both go through run(). That forks,
// redirects the output, waits for the end and returns a RunResult; dumps and traces are then
// parsed as JSON. Runs within a test follow one another and reuse the same output files, so each
// result carries its own copy of the text.
const std::string kContent = LEAPRUN_TEST_DIR "/app/content";

// `out` and `err` are copies of the captured text, so a result stays valid after the next run
// overwrites the files.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// Gives each test a folder of its own for inputs and outputs, plus the helpers that start a
// program there. A helper returns once the child has ended, so a test can read the output files
// straight away.
struct Runner : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Test names become one folder name: a character such as "/", found in parameterised
        // names, would otherwise add a level. The cast matters because isalnum is undefined for a
        // negative char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        // The process id keeps test processes running side by side apart, and the name keeps the
        // tests within one process apart.
        dir = fs::temp_directory_path() / ("leaprun_app_" + std::to_string(getpid())) / name;
        // Cleared before use, so a dump left by an earlier process with the same id cannot be read
        // as this run's result.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with its output in files of the test's folder; the preference store goes there
    // too, never to the user's own.
    // `env` adds NAME=VALUE pairs; `stopAfterSeconds` asks the program to quit (SIGTERM) after that long.
    RunResult run(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {}, double stopAfterSeconds = 0) {
        // Files need no reader while the child runs. With pipes, a child that filled one would
        // block while the parent sat in waitpid.
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        pid_t pid = fork();
        // The child's branch. If its output cannot be redirected it leaves through _exit, which
        // skips the exit handlers and the buffered output it inherited from the test process; 127
        // then shows up as the status.
        if (pid == 0) {
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
            // Set in the child, so the test process keeps its own environment. It comes before the
            // caller's pairs, which can therefore replace it.
            setenv("XDG_DATA_HOME", dir.c_str(), 1);
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            // The array borrows the characters of `program` and `args`, which outlive it, and must
            // end in a null pointer because exec-style calls find its length that way.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            leaprun::test_support::execProgram(argv.data());
        }
        // With the default of 0 no signal is sent and the program must end by itself, or the wait
        // below does not return.
        if (stopAfterSeconds > 0) {
            // The time is scaled by programSlowdown(): 2.0 at a factor of 1 sleeps 2,000,000
            // microseconds, and at a factor of 3 it sleeps three times as long.
            usleep(static_cast<useconds_t>(stopAfterSeconds * leaprun::test_support::programSlowdown() * 1e6));
            // A child that has already ended is not reaped until waitpid, so its id cannot have
            // passed to another process by now.
            kill(pid, SIGTERM);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        RunResult r;
        // Without extra options waitpid reports only ended children, so one that did not exit was
        // killed by a signal. Adding 128 keeps the two apart: death by SIGTERM (15) reads as 143,
        // not as an exit status of 15.
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }
    RunResult leaprun(const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {}, double stopAfterSeconds = 0) {
        return run(LEAPRUN_EXECUTABLE, args, env, stopAfterSeconds);
    }
    // For scenes whose objects carry the KeyCounter behaviour. It takes the same flags as leaprun
    // but offers no extra environment and no timed stop.
    RunResult fixture(const std::vector<std::string>& args) { return run(LEAPRUN_FIXTURE_RUNNER, args); }

    // Puts the flags shared by most runs in front of the test's own. A test that needs another
    // content folder builds its list by hand.
    std::vector<std::string> headless(std::vector<std::string> more) {
        std::vector<std::string> args{"--headless", "--content", kContent};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Malformed or empty text makes parse throw, which fails the test. Callers check the exit
    // status first, so that a failed run is reported with its messages and not as a JSON error.
    Json readJson(const fs::path& path) { return Json::parse(readFile(path)); }
};

// Searches the given array and not any nested one, which suits these dumps because they list
// children beside their parents under full paths. The result points into `objects`, so that value
// must outlive it; null means the path is absent.
const Json* findObject(const Json& objects, const std::string& path) {
    for (const Json& o : objects)
        if (o["path"] == path) return &o;
    return nullptr;
}

// --- exit status and messages

struct StatusCase {
    const char* name;
    bool withFixture;               // the fixture runner (its scenes use the test behaviour) or leaprun
    std::vector<std::string> args;  // "{content}" and "{file}" stand for the fixture folder and a file
    std::string fileText;           // of "{file}"
    // The table follows one scheme: 2 for a bad flag or a bad file given to a flag, 3 for a scene
    // that cannot be loaded, 1 for output that fails during the run, and 0 for success.
    int status;
    // Each part must occur somewhere in stderr, in any order; an empty list checks the status
    // alone.
    std::vector<std::string> messageHas;
};

TEST_F(Runner, ExitStatusAndMessageNameTheCause) {
    // Expected positions count comments and blank lines: in the "bad input script line" row the
    // misspelt key stands fourth, hence "input.txt:4:". The overlong line is "1 key-up " with 9
    // characters plus 2000 of "x", hence 2009. In the last row Return at 0.05 s lands on frame 4,
    // well inside the 20 frames, so the broken scene is met while the game is running.
    const std::vector<StatusCase> cases = {
        {"good run", false, {"--headless", "--content", "{content}", "--frames", "3"}, "", 0, {}},
        {"unknown flag", false, {"--headless", "--bogus"}, "", 2, {"--bogus"}},
        {"missing value", false, {"--headless", "--frames"}, "", 2, {"--frames: missing value"}},
        {"not a number", false, {"--headless", "--frames", "ten"}, "", 2, {"--frames", "ten"}},
        {"zero frames", false, {"--headless", "--frames", "0"}, "", 2, {"--frames"}},
        {"negative frames", false, {"--headless", "--frames", "-4"}, "", 2, {"--frames"}},
        {"negative seconds", false, {"--headless", "--seconds", "-1"}, "", 2, {"--seconds"}},
        {"frames and seconds", false, {"--headless", "--frames", "2", "--seconds", "1"}, "", 2, {"--seconds"}},
        {"zero dt", false, {"--headless", "--dt", "0"}, "", 2, {"--dt"}},
        {"dt past a third", false, {"--headless", "--dt", "0.34"}, "", 2, {"--dt"}},
        {"NaN dt", false, {"--headless", "--dt", "nan"}, "", 2, {"--dt"}},
        {"bad screen", false, {"--headless", "--screen", "1280x0"}, "", 2, {"--screen"}},
        {"a flag given twice", false, {"--headless", "--frames", "2", "--frames", "3"}, "", 2, {"--frames"}},
        {"trace without watch", false, {"--headless", "--trace", "t.jsonl"}, "", 2, {"--trace", "--watch"}},
        {"headless flag without --headless", false, {"--watch", "A"}, "", 2, {"--watch", "--headless"}},
        {"screenshot without frame", false, {"--headless", "--screenshot", "s.png"}, "", 2, {"--at-frame"}},
        {"missing content folder", false, {"--headless", "--content", "/nonexistent/leaprun"}, "", 2, {"--content"}},
        {"unknown scene", false, {"--headless", "--content", "{content}", "--scene", "Kees"}, "", 2,
         {"--scene", "Kees", "did you mean \"Keys\""}},
        {"bad input script line", false, {"--headless", "--content", "{content}", "--input", "{file}"},
         "# fine so far\n0 key-down Space\n\n0.5 key-down Spcae\n", 2, {"--input", "input.txt:4:", "\"Space\""}},
        {"input event without a time", false, {"--headless", "--content", "{content}", "--input", "{file}"},
         "key-down Space\n", 2, {"input.txt:1:"}},
        {"focus event with an argument", false, {"--headless", "--content", "{content}", "--input", "{file}"},
         "1 focus-lost 3\n", 2, {"input.txt:1:", "focus-lost"}},
        {"tap without a position", false, {"--headless", "--content", "{content}", "--input", "{file}"},
         "1 tap 10\n", 2, {"input.txt:1:", "tap"}},
        {"unknown controller button", false, {"--headless", "--content", "{content}", "--input", "{file}"},
         "0 button-down A\n1 button-down Jump\n", 2, {"input.txt:2:", "\"Jump\"", "Start"}},
        {"endless input", false, {"--headless", "--content", "{content}", "--input", "/dev/zero"}, "", 2,
         {"--input: /dev/zero is larger than 16777216 bytes"}},
        {"input line too long", false, {"--headless", "--content", "{content}", "--input", "{file}"},
         "0 key-down Space\n1 key-up " + std::string(2000, 'x') + "\n", 2, {"input.txt:2: line of 2009 characters (at most 1024)"}},
        {"log to a full device", false, {"--headless", "--content", "{content}", "--frames", "2", "--log", "/dev/full"},
         "", 1, {"--log: writing /dev/full failed"}},
        {"dump to a full device", false, {"--headless", "--content", "{content}", "--frames", "2", "--dump", "/dev/full"},
         "", 1, {"--dump: writing /dev/full failed"}},
        {"malformed host settings", false, {"--headless", "--content", "{content}", "--host", "{file}"},
         "{\"delay\": \"soon\"}", 2, {"--host"}},
        {"unknown --set path", false, {"--headless", "--content", "{content}", "--set", "Nowhere:KeyCounter.speed=1"},
         "", 2, {"--set", "Nowhere"}},
        {"unknown --set type", true, {"--headless", "--content", "{content}", "--scene", "Keys", "--set",
                                      "Counter:KeyCountr.speed=1"}, "", 2, {"--set", "KeyCountr", "\"KeyCounter\""}},
        {"unknown --set field", true, {"--headless", "--content", "{content}", "--scene", "Keys", "--set",
                                       "Counter:KeyCounter.sped=1"}, "", 2, {"--set", "sped", "\"speed\""}},
        {"unknown --set static", false, {"--headless", "--content", "{content}", "--set", "GlobalValu.levelPlaying=3"},
         "", 2, {"--set", "GlobalValu.levelPlaying", "\"GlobalValue.levelPlaying\""}},
        {"--set static of the wrong type", false, {"--headless", "--content", "{content}", "--set",
                                                   "GlobalValue.isSound=7"}, "", 2, {"--set", "true or false"}},
        {"malformed --date", false, {"--headless", "--content", "{content}", "--date", "2026-3-5"}, "", 2,
         {"--date", "YYYY-MM-DD"}},
        {"--date past the month's end", false, {"--headless", "--content", "{content}", "--date", "2025-02-29"}, "", 2,
         {"--date", "2025-02-29"}},
        {"--set on a runtime field", true, {"--headless", "--content", "{content}", "--scene", "Keys", "--set",
                                            "Counter:KeyCounter.presses=1"}, "", 2, {"--set", "presses"}},
        {"malformed scene", false, {"--headless", "--content", "{content}", "--scene", "Broken"}, "", 3,
         {"scenes/Broken.json:3:"}},
        {"number out of range in a scene", false, {"--headless", "--content", "{content}", "--scene", "Huge"}, "", 3,
         {"scenes/Huge.json:2:", "1e400"}},
        {"map without a scene", false, {"--headless", "--content", "{content}", "--map", "m.png"}, "", 2,
         {"--map: needs --scene"}},
        {"map without --headless", false, {"--content", "{content}", "--scene", "Map", "--map", "m.png"}, "", 2,
         {"--map", "--headless"}},
        {"map to a folder that is not there", false, {"--headless", "--content", "{content}", "--scene", "Map",
                                                      "--map", "/nonexistent/leaprun/m.png"}, "", 2,
         {"--map: cannot write /nonexistent/leaprun/m.png"}},
        {"scene load failing mid-run", true, {"--headless", "--content", "{content}", "--scene", "Keys", "--frames",
                                              "20", "--input", "{file}"}, "0.05 key-down Return\n", 3,
         {"scenes/Broken.json:3:"}},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = dir / "input.txt";
        // Written for each row, even with empty text, so that no row reads the script of the one
        // before.
        writeFile(input, c.fileText);
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            // A placeholder is replaced where it is the whole argument, not where it is part of a
            // longer one.
            if (a == "{content}") a = kContent;
            if (a == "{file}") a = input.string();
        }
        RunResult r = c.withFixture ? fixture(args) : leaprun(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // EXPECT and not ASSERT, so one wrong message does not hide the results of the remaining
        // rows.
        for (const std::string& part : c.messageHas) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    }
}

// A directory where a file belongs is called a directory, not an empty script or malformed JSON.
TEST_F(Runner, DirectoriesGivenAsFilesAreNamedAsDirectories) {
    const fs::path content = dir / "content";
    // Makes a directory with the name of a scene file, and with it the `scenes` folder that
    // Start.json needs below.
    fs::create_directories(content / "scenes" / "Folder.json");
    // Folder has to be listed here: an unlisted scene name is refused as a bad flag with status 2,
    // and the run would not get as far as opening the file.
    writeFile(content / "scenes.json", R"({"scenes": ["Start", "Folder"]})");
    // An empty scene is enough, since the first two cases are about their flags and not about the
    // level.
    writeFile(content / "scenes" / "Start.json", R"({"objects": []})");
    const std::string folder = (dir / "folder").string();
    fs::create_directories(folder);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // The same mistake gets a different status by where it is made: 2 when a flag names the
    // directory, 3 when it stands in for scene content.
    const Case cases[] = {
        {{"--input", folder}, 2, "--input: " + folder + " is a directory, not a file"},
        {{"--host", folder}, 2, "--host: " + folder + " is a directory, not a file"},
        {{"--scene", "Folder"}, 3, (content / "scenes" / "Folder.json").string() + " is a directory, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args{"--headless", "--content", content.string(), "--frames", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = leaprun(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(Runner, HelpListsTheFlags) {
    // Asking for help counts as success: status 0 with the text on stdout, while the errors above
    // are looked for on stderr.
    RunResult r = leaprun({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* flag : {"--headless", "--scene", "--frames", "--seconds", "--dt", "--input", "--host", "--prefs",
                             "--set", "--dump", "--trace", "--watch", "--log", "--screenshot", "--at-frame", "--content"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

// --- what a run leaves behind

TEST_F(Runner, ServicesUseTheFilesGiven) {
    writeFile(dir / "host.json", R"({"getGGtype": 2, "videos": ["close"]})");
    // The `store` folder does not exist yet, so finding the preference file in it shows that the
    // run creates missing parent folders.
    RunResult r = leaprun(headless({"--frames", "3", "--prefs", (dir / "store" / "prefs.sqlite").string(), "--log",
                                    (dir / "engine.log").string(), "--host", (dir / "host.json").string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "store" / "prefs.sqlite"));
    EXPECT_NE(readFile(dir / "engine.log").find("ran 3 frames"), std::string::npos) << readFile(dir / "engine.log");
    EXPECT_EQ(r.out.find("ran 3 frames"), std::string::npos) << "the log goes to the file, not the console";
}

// Another process holds the store's write lock for the whole run: no frame waits for it (each write used
// to wait 2 s, then be dropped), the log says so once, and the writes that could never be saved are
// named and fail the run instead of vanishing.
TEST_F(Runner, AStoreHeldByAnotherWriterStallsNothingAndLosesNothingSilently) {
    const fs::path store = dir / "prefs.sqlite";
    // This run creates the store, so the next one meets a locked file and not a missing one.
    ASSERT_EQ(fixture(headless({"--frames", "1", "--prefs", store.string()})).status, 0);  // the store exists
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, and
    // holds it until the COMMIT after the run. Other connections may still read.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The releases make each key-down a new press: three presses, matching the three unsaved
    // writes expected below. The last lands on frame 31 of 60, so the game has to carry on after
    // it with the store still locked.
    writeFile(dir / "input.txt", "0.1 key-down P\n0.2 key-up P\n0.3 key-down P\n0.4 key-up P\n0.5 key-down P\n");
    RunResult r = fixture(headless({"--scene", "Keys", "--frames", "60", "--input", (dir / "input.txt").string(),
                                    "--prefs", store.string(), "--log", (dir / "engine.log").string()}));
    // Comes after run() has returned, so the lock covers the program's exit too and a last attempt
    // to save at shutdown cannot succeed.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(store.string() + ": 3 writes could not be saved"), std::string::npos) << r.err;
    const std::string log = readFile(dir / "engine.log");
    EXPECT_NE(log.find("ran 60 frames"), std::string::npos) << log;
    size_t warnings = 0;
    // Each search resumes one character past the last match, so a warning is counted once; npos
    // ends the loop.
    for (size_t at = 0; (at = log.find("[warning] Preference store", at)) != std::string::npos; ++at) ++warnings;
    EXPECT_EQ(warnings, 1u) << log;
    EXPECT_NE(log.find("[error] Preference store " + store.string() + ": 3 writes could not be saved"),
              std::string::npos) << log;
}

TEST_F(Runner, StartSceneRunsWhenNoSceneIsNamed) {
    RunResult r = leaprun(headless({"--frames", "2", "--dump", (dir / "dump.json").string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = readJson(dir / "dump.json");
    EXPECT_EQ(dump["scene"], "Start");
    // ASSERT, because the lines below index both entries. The list is flat: the child is an entry
    // of its own, with its parent's path in front.
    ASSERT_EQ(dump["objects"].size(), 2u);
    EXPECT_EQ(dump["objects"][0]["path"], "Boot");
    EXPECT_EQ(dump["objects"][1]["path"], "Boot/Light");
}

TEST_F(Runner, DumpHoldsTheFinalStateWithOverridesAndIsReproducible) {
    // The two runs differ in nothing but the output file, so the comparison at the end can be byte
    // for byte.
    auto args = [&](const std::string& file) {
        return headless({"--scene", "Keys", "--frames", "30", "--set", "Counter:KeyCounter.speed=3", "--dump",
                         (dir / file).string()});
    };
    RunResult r = fixture(args("dump.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = readJson(dir / "dump.json");
    EXPECT_EQ(dump["frame"], 30);
    // 30 frames at the default step of 1/60 s make 0.5 s.
    EXPECT_NEAR(dump["time"].get<double>(), 0.5, 1e-5);
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_EQ(dump["scene"], "Keys") << "the named scene replaces the start scene";
    std::vector<std::string> paths;
    for (const Json& o : dump["objects"]) paths.push_back(o["path"]);
    // The order is fixed as well: a child follows its parent before the next root, and the
    // inactive Counter/Eye is listed like the others.
    EXPECT_EQ(paths, (std::vector<std::string>{"Counter", "Counter/Eye", "Ground"}));

    const Json& counter = *findObject(dump["objects"], "Counter");
    EXPECT_EQ(counter["tag"], "Player");
    // The override applies before the first frame: 30 frames at 3 units/s from x = 1.
    EXPECT_NEAR(counter["position"][0].get<double>(), 2.5, 1e-4);
    const Json& fields = counter["components"][0]["fields"];
    EXPECT_EQ(fields["speedAtCreate"], 3.0) << "the override is in place before the create hook runs";
    EXPECT_EQ(counter["components"][0]["type"], "KeyCounter");
    EXPECT_EQ(fields["speed"], 3.0);
    EXPECT_EQ(fields["presses"], 0) << "runtime fields are dumped too";
    EXPECT_EQ((*findObject(dump["objects"], "Counter/Eye"))["active"], false);

    ASSERT_EQ(fixture(args("again.json")).status, 0);
    EXPECT_EQ(readFile(dir / "dump.json"), readFile(dir / "again.json")) << "the runner is deterministic";
}

TEST_F(Runner, OverridesReachEachLoadOfTheirSceneAndTheDateIsTheGivenOne) {
    // Return reloads Keys: the override holds for the new copy as it would if written in the file.
    writeFile(dir / "input.txt", "0.05 key-down Return\n");
    // The string override carries its own quotes, while numbers are written bare. 2024 is a leap
    // year, so this date is accepted where 2025-02-29 is refused.
    RunResult r = fixture(headless({"--scene", "Keys", "--frames", "30", "--set", "Counter:KeyCounter.speed=3", "--set",
                                    "Counter:KeyCounter.loadOnReturn=\"Keys\"", "--date", "2024-02-29", "--input",
                                    (dir / "input.txt").string(), "--dump", (dir / "dump.json").string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = readJson(dir / "dump.json");
    const Json& counter = *findObject(dump["objects"], "Counter");
    // Without a reload 30 frames at speed 3 would end at 1 + 3 × 30 / 60 = 2.5. Return lands on
    // frame 4, so the new copy starts again from x = 1 with at most 27 frames left and gets no
    // further than 2.35.
    EXPECT_LT(counter["position"][0].get<double>(), 2.45) << "the scene was loaded again mid-run";
    const Json& fields = counter["components"][0]["fields"];
    // Position alone would not prove the override, since a slower copy also ends below the limit.
    // This field is filled as the new copy is created, so it shows the speed that copy started
    // with.
    EXPECT_EQ(fields["speedAtCreate"], 3.0);
    EXPECT_EQ(fields["dateAtCreate"], "2024-02-29");
}

TEST_F(Runner, TraceWritesTheWatchedObjectsAndHostCallsEveryFrame) {
    writeFile(dir / "input.txt", "0.05 key-down B\n");  // frame 4 asks for a banner
    RunResult r = fixture(headless({"--scene", "Keys", "--frames", "5", "--trace", (dir / "trace.jsonl").string(),
                                    "--watch", "Counter", "--watch", "No/Such/Object", "--input",
                                    (dir / "input.txt").string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(readFile(dir / "trace.jsonl"));
    int frame = 0;
    // One JSON object a line, one line a frame, with frames counted from 1.
    for (std::string line; std::getline(lines, line);) {
        ++frame;
        Json j = Json::parse(line);
        EXPECT_EQ(j["frame"], frame);
        EXPECT_NEAR(j["time"].get<double>(), frame / 60.0, 1e-6);
        ASSERT_EQ(j["objects"].size(), 1u) << "a missing path is skipped";
        EXPECT_EQ(j["objects"][0]["path"], "Counter");
        // The line holds the state after the frame's update: at speed 2 from x = 1, frame 1
        // already reads 1.0333 and frame 5 reads 1.1667.
        EXPECT_NEAR(j["objects"][0]["position"][0].get<double>(), 1 + 2.0 * frame / 60, 1e-5);
        EXPECT_EQ(j["updates"], Json::array({"Counter:KeyCounter"})) << "the watched objects' per-frame hooks";
        if (frame == 4) {
            ASSERT_TRUE(j.contains("host")) << line;
            // The raw string needs the delimiter `j` because its text contains a closing bracket
            // followed by a quote, in "showBanner()", which would end a plain one.
            EXPECT_EQ(j["host"], Json::parse(R"j([{"call": "showBanner()", "method": "showBanner", "args": []}])j"));
        } else {
            EXPECT_FALSE(j.contains("host")) << "only frames with host calls list them: " << line;
        }
    }
    // Catches an empty or shortened trace, for which the checks inside the loop would simply run
    // less often or not at all.
    EXPECT_EQ(frame, 5);
}

TEST_F(Runner, ScreenshotWritesAPictureOfTheScreenSize) {
    RunResult r = leaprun(headless({"--frames", "3", "--screen", "320x200", "--screenshot", (dir / "shot.png").string(),
                                    "--at-frame", "2"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = readFile(dir / "shot.png");
    // A PNG has its 8-byte signature, then the first chunk's 4-byte length and 4-byte type, then
    // width and height of 4 bytes each: 24 bytes, the furthest the reads below go.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG stores numbers with the high byte first. A width of 320 is the bytes 00 00 01 40, which
    // shift together to 0x140. The cast stops a byte above 0x7f from being sign-extended over the
    // others.
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(png[at + i]);
        return v;
    };
    EXPECT_EQ(be32(16), 320u);  // IHDR width and height
    EXPECT_EQ(be32(20), 200u);
}

// The fixture level: a box (x -5..5, y -0.5..0.5), a deadzone (x 9..11, y -1..1) and a ball tagged
// "Player" dropped from y 2.5 at x 0 onto the box. With the margin of 2 units at 8 pixels a unit, the
// picture spans x -7..13 and y -3..3: 160 x 48 pixels.
TEST_F(Runner, MapDrawsTheLevelAndTheCharactersPath) {
    // The script presses nothing; giving --input at all is what makes the map show a path.
    // Failures use EXPECT because ASSERT cannot return from a lambda with a result, so a picture
    // that fails to load comes back as an empty image.
    auto drawMap = [&](bool withInput) {
        writeFile(dir / "input.txt", "# nothing pressed: the path is the fall\n");
        std::vector<std::string> args{"--scene", "Map", "--frames", "60", "--map", (dir / "map.png").string()};
        if (withInput) args.insert(args.end(), {"--input", (dir / "input.txt").string()});
        RunResult r = leaprun(headless(args));
        EXPECT_EQ(r.status, 0) << r.err;
        std::string error;
        std::optional<leaprun::Image> map = leaprun::Image::loadPng((dir / "map.png").string(), error);
        EXPECT_TRUE(map) << error;
        return map.value_or(leaprun::Image());
    };
    // Turns level units into pixels: x counts from the left edge at -7, and y is flipped because
    // rows run down from the top at 3. Level point (-3, 0) becomes pixel (32, 24).
    auto pixelAt = [](const leaprun::Image& image, float x, float y) {
        return image.pixel(static_cast<int>((x + 7) * 8), static_cast<int>((3 - y) * 8));
    };
    // The tolerance of 0.02 is about 5 steps of 255 per channel, enough for rounding yet far less
    // than the gaps between the three colours below.
    auto near = [](leaprun::Color c, uint32_t hex) {
        const float r = ((hex >> 16) & 0xff) / 255.0f, g = ((hex >> 8) & 0xff) / 255.0f, b = (hex & 0xff) / 255.0f;
        return std::abs(c.r - r) < 0.02f && std::abs(c.g - g) < 0.02f && std::abs(c.b - b) < 0.02f;
    };
    const uint32_t sky = 0xeef3f8, solid = 0xa0a0a0, path = 0x1d1d1d;

    const leaprun::Image map = drawMap(true);
    // ASSERT, so that an empty or wrongly sized picture stops the test before any pixel is read.
    ASSERT_EQ(map.width(), 160);
    ASSERT_EQ(map.height(), 48);
    EXPECT_TRUE(near(pixelAt(map, -3, 0), solid));
    EXPECT_TRUE(near(pixelAt(map, 4.8f, -0.3f), solid));
    EXPECT_TRUE(near(pixelAt(map, 5.3f, 0), sky));  // just past the box's end
    const leaprun::Color deadzone = pixelAt(map, 10, 0);
    // Compares channels and not an exact colour. Plain sky cannot pass, as its red (0xee) is below
    // its green (0xf3).
    EXPECT_GT(deadzone.r, deadzone.g + 0.2f) << "a deadzone reads red over the sky";
    EXPECT_TRUE(near(pixelAt(map, 0.05f, 2), path)) << "the fall, half way down";
    EXPECT_TRUE(near(pixelAt(map, 0.05f, 1.2f), path)) << "where the ball rests on the box";
    EXPECT_TRUE(near(pixelAt(map, -2, 2), sky));
    EXPECT_FALSE(near(pixelAt(map, -0.5f, 2.4f), solid)) << "the character is drawn as its path, not as geometry";

    // Writes over the same map.png, which is harmless because the first picture is already in
    // memory.
    const leaprun::Image plain = drawMap(false);
    EXPECT_TRUE(near(pixelAt(plain, 0.05f, 2), sky)) << "no replay, no path";
    EXPECT_TRUE(near(pixelAt(plain, -3, 0), solid));
}

// --- the windowed game

TEST_F(Runner, WithoutADisplayTheGameSaysSoAndPointsToHeadless) {
    // Naming SDL's offscreen driver makes the outcome the same on a machine that does have a
    // desktop.
    RunResult r = leaprun({"--content", kContent}, {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// A virtual X server stands in for the desktop: the game opens its window, plays frames and quits when
// asked to close.
TEST_F(Runner, WindowedGamePlaysUntilAskedToQuit) {
    if (!leaprun::test_support::VirtualDisplay::available()) GTEST_SKIP() << "no Xvfb";
    // Declared before the run and destroyed at the end of the test, so the display outlasts the
    // game that draws on it.
    leaprun::test_support::VirtualDisplay display("640x480x24");
    ASSERT_FALSE(display.name().empty()) << "Xvfb gave no display";
    // No frame count is given, so the SIGTERM after the scaled two seconds is what ends the game.
    // Status 0 and not 143 shows that the program handles the signal and leaves in the normal way.
    RunResult r = leaprun({"--content", kContent, "--screen", "320x240"}, {{"DISPLAY", display.name()}}, 2.0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("played "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("on scene Start"), std::string::npos) << r.out;
}

// --- scripted input

TEST_F(Runner, InputScriptLandsEachEventOnItsFrame) {
    writeFile(dir / "input.txt",
              "# two presses, a tap, then a key held to the end\n"
              "0 key-down Space\n"
              "0.1 key-up Space\n"
              "0.5 key-down Space   # half a second in\n"
              "0.6 key-up Space\n"
              "1.0 tap 100 80\n"
              "1.2 key-down Space\n");
    struct DtCase {
        const char* dt;
        // Traced for a step of 0.3: frames start at 0, 0.3, 0.6, 0.9 and 1.2 s, so the press at
        // 0.5 waits for frame 3 and the one at 1.2 lands on frame 5. The release at 0.6 also falls
        // on frame 3, so a press and its release sharing a frame must still count. The tap at 1.0
        // goes down on frame 5 and up on frame 6.
        std::vector<int> pressFrames, pointerFrames;
    };
    // An event lands on the first frame that starts at or after its time: frame n starts at (n - 1) × dt.
    for (const DtCase& c : {DtCase{"0.016666666666666666", {1, 31, 73}, {61, 62}}, DtCase{"0.1", {1, 6, 13}, {11, 12}},
                            DtCase{"0.3", {1, 3, 5}, {5, 6}}}) {
        SCOPED_TRACE(c.dt);
        // The length is given in seconds, so each step size covers the whole script although the
        // number of frames differs.
        RunResult r = fixture(headless({"--scene", "Keys", "--seconds", "2", "--dt", c.dt, "--input",
                                        (dir / "input.txt").string(), "--dump", (dir / "dump.json").string()}));
        ASSERT_EQ(r.status, 0) << r.err;
        const Json dump = readJson(dir / "dump.json");
        const Json& f = (*findObject(dump["objects"], "Counter"))["components"][0]["fields"];
        EXPECT_EQ(f["presses"], 3);
        EXPECT_EQ(f["pressFrames"].get<std::vector<int>>(), c.pressFrames);
        EXPECT_EQ(f["pointerDowns"], 1);
        EXPECT_EQ(f["pointerUps"], 1);
        EXPECT_EQ(f["pointerFrames"].get<std::vector<int>>(), c.pointerFrames) << "a tap releases one frame later";
        EXPECT_EQ(f["lastPointer"], Json::array({100.0, 80.0}));
        // The last key-down has no release, and the end of the script does not supply one.
        EXPECT_EQ(f["spaceHeld"], true);
    }
}

// A menu played with a controller and the keyboard alone, followed in the trace: where the focus is
// each frame, which actions were pressed, and what the presses did.
TEST_F(Runner, MenusArePlayedByKeysAndAControllerAndTheTraceFollowsTheFocus) {
    writeFile(dir / "input.txt",
              "0.1 button-down DpadLeft\n0.15 button-up DpadLeft\n"  // from the primary Middle to Left
              "0.2 key-down Return\n0.25 key-up Return\n"            // click Left
              "0.3 key-down Right\n0.35 key-up Right\n"
              "0.4 button-down DpadRight\n0.45 button-up DpadRight\n"
              "0.5 button-down A\n0.55 button-up A\n"                // Right opens the popup
              "0.7 button-down B\n0.75 button-up B\n"                // back closes it
              "0.9 tap 1200 700\n");                                // a pointer hides the frame
    // The watched popup starts outside the focus; focus and actions are read from the trace's own
    // entries, not from the watched object.
    RunResult r = leaprun(headless({"--scene", "Menu", "--seconds", "1.2", "--input", (dir / "input.txt").string(),
                                    "--trace", (dir / "trace.jsonl").string(), "--watch", "Canvas/Popup", "--dump",
                                    (dir / "dump.json").string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> visits;
    std::vector<std::string> actions;
    std::istringstream lines(readFile(dir / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const Json j = Json::parse(line);
        // The button is not a string while nothing has the focus; "none" makes such a stretch
        // visible in the list of visits.
        const std::string at = j["focus"]["button"].is_string() ? j["focus"]["button"].get<std::string>() : "none";
        // Adds an entry when the focus moves and not for each frame, so the list is the route
        // taken, whatever the length of each stay.
        if (visits.empty() || visits.back() != at) visits.push_back(at);
        // Actions are kept without merging, so two presses of the same direction appear as two
        // entries.
        for (const Json& a : j["actions"]) actions.push_back(a.get<std::string>());
    }
    // Closing the popup returns the focus to Right, the button that opened it, and not to the
    // primary Middle.
    EXPECT_EQ(visits, (std::vector<std::string>{"Canvas/Card/Middle", "Canvas/Card/Left", "Canvas/Card/Middle",
                                                "Canvas/Card/Right", "Canvas/Popup/Close", "Canvas/Card/Right"}));
    // Six presses give eight actions: A counts as both jump and confirm and B as both slide and
    // back, while the others give one each. The tap adds none.
    EXPECT_EQ(actions, (std::vector<std::string>{"left", "confirm", "right", "right", "jump", "confirm", "slide", "back"}));

    const Json dump = readJson(dir / "dump.json");
    // Left was confirmed, so its mark is on. Middle was passed over by the focus twice without
    // being confirmed, and its mark stays off.
    EXPECT_EQ((*findObject(dump["objects"], "Marks/Left"))["active"], true);
    EXPECT_EQ((*findObject(dump["objects"], "Marks/Middle"))["active"], false);
    EXPECT_EQ((*findObject(dump["objects"], "Canvas/Popup"))["active"], false);
    // The tap hides the frame but keeps the focus on Right.
    EXPECT_EQ(dump["focus"], Json::parse(R"({"panel": "Canvas/Card", "button": "Canvas/Card/Right", "frameShown": false})"));
    for (const Json& c : (*findObject(dump["objects"], "Canvas/Card/Right"))["components"])
        if (c["type"] == "UiButton") {
            // The button's own field has to agree with the focus reported at the top of the dump,
            // even with the frame hidden.
            EXPECT_EQ(c["fields"]["focused"], true);
        }
}

}  // namespace
