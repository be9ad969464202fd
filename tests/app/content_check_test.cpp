// `leaprun --check` on the shipped content (it must pass: CI runs this) and on a small fixture of two
// levels broken one way at a time: each fault is reported with its file and place, with exit status 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/content_check.h"
#include "support/files.h"
#include "support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using leaprun::test_support::readFile;
using leaprun::test_support::writeFile;

// Joined from string literals at compile time, so LEAPRUN_TEST_DIR has to be a literal itself. The
// tests read or copy this folder and never edit it in place.
const fs::path kFixture = LEAPRUN_TEST_DIR "/app/check_content";

struct Checked {
    int status = -1;
    std::string out, err;
};

// Runs the real program as a child process on the given content folder, with both output streams
// sent to files in a fresh folder. They are read back before that folder is removed, so the result
// stays valid afterwards.
Checked check(const fs::path& content) {
    const fs::path dir = leaprun::test_support::freshTestFolder("leaprun_check_out_");
    Checked c;
    c.status = leaprun::test_support::runProgram({LEAPRUN_EXECUTABLE, "--check", "--content", content.string()},
                                                 dir / "out.txt", dir / "err.txt");
    c.out = readFile(dir / "out.txt");
    c.err = readFile(dir / "err.txt");
    fs::remove_all(dir);
    return c;
}

TEST(ContentCheck, TheShippedContentPasses) {
    const Checked c = check(LEAPRUN_CONTENT_DIR);
    EXPECT_EQ(c.status, 0) << c.err;
    // Success must also be silent: any text on the error stream fails the test, even with exit
    // status 0.
    EXPECT_EQ(c.err, "");
}

// The baseline for the fault cases below: only if the untouched fixture passes can a failure there
// be put down to the one edit made.
TEST(ContentCheck, TheFixturePassesAsItIs) {
    const Checked c = check(kFixture);
    EXPECT_EQ(c.status, 0) << c.err;
}

// One edit to one fixture file and what the check must then say. The label also becomes part of
// the test's name.
struct Fault {
    const char* label;
    const char* file;  // in the fixture
    const char* from;  // text replaced (empty: the file is written as `to`)
    const char* to;
    // Each is looked for as a substring of the error output, so order does not matter and
    // additional output is accepted.
    std::vector<const char*> expected;  // lines the check must print
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Fault.
// Without it, a failing case would be printed as raw bytes instead of its label.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.label; }

class ContentCheckFault : public ::testing::TestWithParam<Fault> {};

// Every case edits its own copy of the fixture, so cases cannot affect each other and may run in
// any order.
TEST_P(ContentCheckFault, IsReportedWithItsFileAndPlace) {
    const Fault& f = GetParam();
    const fs::path dir = leaprun::test_support::freshTestFolder("leaprun_check_");
    fs::copy(kFixture, dir, fs::copy_options::recursive);
    const fs::path file = dir / f.file;
    // A file the fixture lacks counts as empty text, which lets a case with an empty `from` create
    // it.
    std::string text = fs::exists(file) ? readFile(file) : "";
    if (*f.from) {
        // Only the first occurrence is replaced, so `from` has to be long enough to pick out the
        // intended place.
        const size_t at = text.find(f.from);
        // If the fixture changes and the text is gone, the case stops here instead of running the
        // check on an unbroken copy.
        ASSERT_NE(at, std::string::npos) << f.from;
        text.replace(at, std::string(f.from).size(), f.to);
    } else {
        text = f.to;
    }
    writeFile(file, text);
    const Checked c = check(dir);
    EXPECT_EQ(c.status, 3) << c.err;
    // EXPECT rather than ASSERT, so one run lists all missing lines, each with the full error
    // output beside it.
    for (const char* line : f.expected) EXPECT_NE(c.err.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << c.err;
    fs::remove_all(dir);
}

// One edit can cause several reports, and then all are listed: turning the checkpoint's tag into
// "Finish" gives two finishes and no checkpoint, and changing star ID 3 to 2 gives a duplicate 2
// and a missing 3. Positions in the paths count from 0, so /tags/1 is the second entry, the number
// 3.
const Fault kFaults[] = {
    {"no finish", "scenes/Level 2.json", "\"tag\": \"Finish\", ", "",
     {"scenes/Level 2.json: a level has one object tagged \"Finish\"; found 0"}},
    {"two finishes", "scenes/Level 1.json", "\"name\": \"Checkpoint\", \"tag\": \"Checkpoint\"", "\"name\": \"Checkpoint\", \"tag\": \"Finish\"",
     {"scenes/Level 1.json: at \"Goal\": a level has one object tagged \"Finish\"; found 2",
      "scenes/Level 1.json: a level has at least one object tagged \"Checkpoint\""}},
    {"a star twice and one missing", "scenes/Level 1.json", "\"ID\": 3", "\"ID\": 2",
     {"scenes/Level 1.json: at \"Star C\": a second star with ID 2", "scenes/Level 1.json: no star with ID 3"}},
    {"a star out of range", "scenes/Level 1.json", "\"ID\": 3", "\"ID\": 7",
     {"scenes/Level 1.json: at \"Star C\": a star's ID is 1, 2 or 3, not 7"}},
    {"no character", "scenes/Level 1.json", "{\"type\": \"PlayerController\"}", "",
     {"scenes/Level 1.json: a level places one character (an object with a PlayerController); found 0"}},
    {"no level interface", "scenes/Level 1.json", "{\"type\": \"MenuManager\"}", "",
     {"scenes/Level 1.json: a level has one level interface", "scenes/Level 1.json: at \"Level UI/Pause Button\": "
      "the button calls \"Pause\", which no behaviour of \"Level UI\" takes"}},
    {"a misspelt tag", "scenes/Level 1.json", "\"tag\": \"Finish\"", "\"tag\": \"Finsh\"",
     {"scenes/Level 1.json: at \"Goal\": unknown tag \"Finsh\" (not in tags.json); did you mean \"Finish\"?"}},
    {"a button bound to a method nobody has", "scenes/Level 2.json", "\"method\": \"Pause\"", "\"method\": \"Pasue\"",
     {"scenes/Level 2.json: at \"Level UI/Pause Button\": the button calls \"Pasue\", which no behaviour of \"Level UI\" takes"}},
    {"a misspelt layer", "scenes/Level 2.json", "\"layer\": \"Ground\"", "\"layer\": \"Grund\"",
     {"scenes/Level 2.json: at /objects/2/layer: unknown layer \"Grund\""}},
    {"a missing template", "scenes/Level 2.json", "{\"name\": \"Floor\"", "{\"template\": \"templates/floor.json\", \"name\": \"Floor\"",
     {"scenes/Level 2.json: at /objects/2/template: missing asset \"templates/floor.json\""}},
    {"a missing asset", "scenes/Level 2.json", "{\"type\": \"ItemStar\", \"ID\": 1}", "{\"type\": \"ItemStar\", \"ID\": 1, \"sound\": \"sounds/star.wav\"}",
     {"scenes/Level 2.json: at /objects/4/components/0/sound: missing asset \"sounds/star.wav\""}},
    {"a hole in the level numbers", "scenes.json", "\"Level 2\"", "\"Level 2\", \"Level 4\"",
     {"scenes.json: no \"Level 3\", though the levels run to \"Level 4\""}},
    {"an unknown tag list entry type", "tags.json", "", "{ \"tags\": [\"Finish\", 3] }", {"tags.json: at /tags/1: expected a tag name"}},
};

// GoogleTest allows only letters, digits and underscores in these names and requires them to be
// unique, so "no finish" becomes "no_finish" and two labels must not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Fixture, ContentCheckFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& param) {
                             std::string name = param.param.label;
                             // The cast inside the loop matters because std::isalnum is undefined
                             // for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// 0 is the answer for a name that is not a numbered level, so "Level 0" counts as none. A leading
// zero ("Level 01") or trailing text ("Level 2b") also disqualifies the name instead of being read
// as 1 or 2.
TEST(ContentCheck, LevelNumbersAreReadOnlyFromLevelNames) {
    const std::pair<const char*, int> names[] = {{"Level 1", 1}, {"Level 24", 24}, {"Level 0", 0}, {"Level 01", 0},
                                                 {"Level", 0},   {"Level x", 0},   {"Level 2b", 0}, {"Test All Features", 0}};
    for (const auto& [name, n] : names) EXPECT_EQ(leaprun::levelNumberOf(name), n) << name;
}

}  // namespace
