// The phone's start without the phone: content unpacked from a packed tree laid out as the app's
// assets, then the game run over the app's files folder (the JNI bridge and SDL's asset reader are the
// only parts left out).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/content_unpacker.h"
#include "app/phone_start.h"

#include "../support/files.h"

namespace leaprun {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;

// Builds a packed content tree in a temporary folder, unpacks it into a second folder beside it,
// and checks what a start finds there. pack() lays out the files and their list, and unpack()
// turns them into the content folder. The last test goes on to run the game over the result. Both
// trees hang under `root`, which TearDown removes whole, so no test sees another's files.
class PhoneStart : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("leaprun_phone_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        packed = root / "assets" / "content";
        // Neither this folder nor its parent is created here, so a first unpack has to make both.
        folder = root / "files" / "content";
        // A folder left by an earlier process with the same id and test would otherwise pass for
        // content already unpacked.
        fs::remove_all(root);
        fs::create_directories(packed);
    }
    void TearDown() override { fs::remove_all(root); }

    // A packed tree: the files and the list naming them under `stamp`.
    void pack(const std::string& stamp, const std::vector<std::pair<std::string, std::string>>& files) {
        // pack("a1", ...) starts the list with "stamp a1", followed by one relative path per line
        // in the order given.
        std::string list = "stamp " + stamp + "\n";
        for (const auto& [path, bytes] : files) {
            fs::create_directories((packed / path).parent_path());
            writeFile(packed / path, bytes);
            list += path + "\n";
        }
        writeFile(packed / ContentUnpacker::kListName, list);
    }
    // Reader and unpacker are built anew for each call, as in a fresh start, so they carry no
    // member state from one unpack to the next.
    bool unpack(std::string& error) { return ContentUnpacker(readPackedFromFolder(packed)).unpack(folder, error); }

    fs::path root, packed, folder;
};

TEST_F(PhoneStart, UnpacksOncePerStampAndSwapsTheWholeFolderOnANewOne) {
    pack("a1", {{"scenes.json", "{}"}, {"scenes/Start.json", "start"}, {"generated/sounds/jump.wav", "RIFF"}});
    std::string error;
    ASSERT_TRUE(unpack(error)) << error;
    EXPECT_EQ(readFile(folder / "scenes/Start.json"), "start");
    EXPECT_EQ(readFile(folder / "generated/sounds/jump.wav"), "RIFF");

    // Same stamp: the folder is left as it is (a start after the first reads nothing from the package).
    writeFile(folder / "scenes/Start.json", "changed on the phone");
    // The edited text is a marker: a second copy from the package would turn it back into "start".
    ASSERT_TRUE(unpack(error)) << error;
    EXPECT_EQ(readFile(folder / "scenes/Start.json"), "changed on the phone");

    // A new build: only what it lists is there afterwards.
    fs::remove_all(packed);
    // The list now names a single file, so a merge into the old folder would leave
    // scenes/Start.json behind.
    pack("b2", {{"scenes.json", "{\"scenes\": []}"}});
    ASSERT_TRUE(unpack(error)) << error;
    EXPECT_EQ(readFile(folder / "scenes.json"), "{\"scenes\": []}");
    EXPECT_FALSE(fs::exists(folder / "scenes/Start.json"));
    EXPECT_FALSE(fs::exists(root / "files" / "content.new"));
    EXPECT_FALSE(fs::exists(root / "files" / "content.old"));
}

TEST_F(PhoneStart, ABadPackageIsRefusedAndTheContentThereStays) {
    pack("good", {{"scenes.json", "kept"}});
    std::string error;
    ASSERT_TRUE(unpack(error)) << error;

    // A null `list` means the list file is removed; `says` is a part of the expected error.
    struct Case {
        const char* list;
        const char* says;
    };
    // The refused stamps differ from "good", so no case can pass as content that is already in
    // place.
    for (const Case& c : {Case{nullptr, "has no content.list"},
                          Case{"scenes.json\n", "first line must be"},
                          Case{"stamp \nscenes.json\n", "first line must be"},
                          Case{"stamp x\n../outside.txt\n", "not a path inside"},
                          Case{"stamp x\n/etc/passwd\n", "not a path inside"},
                          Case{"stamp x\nscenes//a.json\n", "not a path inside"},
                          Case{"stamp x\nscenes.json\nmissing.json\n", "no such file"}}) {
        SCOPED_TRACE(c.list ? c.list : "(no list)");
        if (c.list) writeFile(packed / ContentUnpacker::kListName, c.list);
        else fs::remove(packed / ContentUnpacker::kListName);
        // Two neighbouring cases expect the same "first line must be" text, so a stale message
        // could satisfy the second one.
        error.clear();
        EXPECT_FALSE(unpack(error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(readFile(folder / "scenes.json"), "kept");
        EXPECT_FALSE(fs::exists(root / "outside.txt"));
    }
}

TEST_F(PhoneStart, TheGameRunsOnTheUnpackedContentAndKeepsItsPreferencesInTheFilesFolder) {
    for (const auto& entry : fs::recursive_directory_iterator(LEAPRUN_TEST_DIR "/app/content"))
        if (entry.is_regular_file()) {
            const fs::path relative = fs::relative(entry.path(), LEAPRUN_TEST_DIR "/app/content");
            fs::create_directories((packed / relative).parent_path());
            fs::copy_file(entry.path(), packed / relative);
        }
    std::string list = "stamp 1\n";
    // The list is written after this walk ends, so it does not name itself.
    for (const auto& entry : fs::recursive_directory_iterator(packed))
        if (entry.is_regular_file()) list += fs::relative(entry.path(), packed).generic_string() + "\n";
    writeFile(packed / ContentUnpacker::kListName, list);

    const fs::path files = root / "files";
    std::string error;
    ASSERT_TRUE(preparePhoneContent(files, ContentUnpacker(readPackedFromFolder(packed)), error)) << error;
    RunOptions options = phoneRunOptions(files);
    // Headless with two frames, the run needs no window and ends by itself.
    options.headless = true;
    options.frames = 2;
    {
        // The block destroys the app before the checks below look at the files it used.
        App app(options);
        EXPECT_EQ(app.runHeadless(), kExitRan) << readFile(files / "leaprun.log");
    }
    EXPECT_TRUE(fs::exists(files / "prefs.sqlite"));
    EXPECT_NE(readFile(files / "leaprun.log").find("on scene Start"), std::string::npos) << readFile(files / "leaprun.log");
}

}  // namespace
}  // namespace leaprun
