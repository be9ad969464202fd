#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/core/log.h"

namespace leaprun {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Builds a SQLite file with the given statements, outside the store's own code path.
void writeDatabase(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("leaprun-prefs-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::setConsole(false);
    }
    void TearDown() override {
        Log::setConsole(true);
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / "prefs.sqlite"; }

    fs::path dir_;
    LogCapture log_;
};

TEST_F(PreferenceStoreTest, ReadsBackWritesAndDefaultsForMissingKeys) {
    auto check = [](PreferenceStore& store) {
        EXPECT_EQ(store.getInt("SavedCoins", 100), 100);
        EXPECT_FALSE(store.hasKey("SavedCoins"));
        EXPECT_TRUE(store.setInt("SavedCoins", 130));
        EXPECT_TRUE(store.hasKey("SavedCoins"));
        EXPECT_EQ(store.getInt("SavedCoins", 100), 130);
        EXPECT_TRUE(store.setInt("SavedCoins", -7));  // overwrite, no bound
        EXPECT_EQ(store.getInt("SavedCoins", 100), -7);

        // Keys come from content: quotes and SQL in a key are just bytes of the key.
        const std::string odd = "ATE-11'; DELETE FROM prefs; --";
        EXPECT_TRUE(store.setInt(odd, INT_MIN));
        EXPECT_TRUE(store.setInt(std::string("nul\0key", 7), INT_MAX));
        EXPECT_EQ(store.getInt(odd, 0), INT_MIN);
        EXPECT_EQ(store.getInt(std::string("nul\0key", 7), 0), INT_MAX);
        EXPECT_FALSE(store.hasKey("nul"));
        EXPECT_EQ(store.getInt("SavedCoins", 100), -7);
        // Near-identical keys are distinct.
        EXPECT_TRUE(store.setInt("ATE72", 1));
        EXPECT_EQ(store.getInt("ATE27", 0), 0);
        EXPECT_EQ(store.getInt("ate72", 0), 0);
    };
    PreferenceStore memory{PreferenceStore::InMemory{}};
    EXPECT_FALSE(memory.isPersistent());
    check(memory);
    PreferenceStore onDisk(file());
    EXPECT_TRUE(onDisk.isPersistent());
    check(onDisk);
    EXPECT_TRUE(log_.lines().empty()) << log_.texts()[0];
}

TEST_F(PreferenceStoreTest, DeleteAllErasesEveryKeyForGood) {
    {
        PreferenceStore store(file());
        store.setInt("SavedCoins", 5);
        store.setInt("UnlockChar3", 1);
        EXPECT_TRUE(store.deleteAll());
        EXPECT_FALSE(store.hasKey("SavedCoins"));
        EXPECT_EQ(store.getInt("UnlockChar3", 0), 0);
        EXPECT_TRUE(store.setInt("LevelHighest", 2));  // still writable after the erase
    }
    PreferenceStore reopened(file());
    EXPECT_FALSE(reopened.hasKey("SavedCoins"));
    EXPECT_FALSE(reopened.hasKey("UnlockChar3"));
    EXPECT_EQ(reopened.getInt("LevelHighest", 1), 2);
}

TEST_F(PreferenceStoreTest, WritesAreCommittedAtOnce) {
    PreferenceStore writer(file());
    // A second connection sees each write as soon as setInt returns: nothing waits in a cache.
    PreferenceStore reader(file());
    writer.setInt("SavedLive", 4);
    EXPECT_TRUE(fs::exists(file().string() + "-wal"));  // write-ahead journal
    EXPECT_EQ(reader.getInt("SavedLive", 5), 4);
    writer.setInt("SavedLive", 3);
    EXPECT_EQ(reader.getInt("SavedLive", 5), 3);
    writer.deleteAll();
    EXPECT_FALSE(reader.hasKey("SavedLive"));
}

TEST_F(PreferenceStoreTest, ReopenedFileKeepsValues) {
    {
        PreferenceStore store(file());
        for (int i = 0; i < 500; ++i) store.setInt("key" + std::to_string(i), i * 3);
    }
    PreferenceStore reopened(file());
    for (int i = 0; i < 500; i += 37) EXPECT_EQ(reopened.getInt("key" + std::to_string(i), -1), i * 3);
    EXPECT_TRUE(log_.lines().empty());
}

struct CorruptCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

void writeTruncatedStore(const fs::path& file) {
    {
        PreferenceStore store(file);
        for (int i = 0; i < 2000; ++i) store.setInt("a fairly long key number " + std::to_string(i), i);
    }
    ASSERT_FALSE(fs::exists(file.string() + "-wal"));  // folded into the file on close
    std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 8192u);
    writeBytes(file, bytes.substr(0, bytes.size() / 2));
}

TEST_F(PreferenceStoreTest, InvalidFilesAreMovedAsideAndAFreshStoreStarts) {
    const CorruptCase cases[] = {
        {"garbage", [](const fs::path& f) { writeBytes(f, std::string(3000, '\x5a') + "not a database"); }},
        {"short garbage", [](const fs::path& f) { writeBytes(f, "x"); }},
        {"header then garbage",
         [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')); }},
        {"foreign table", [](const fs::path& f) { writeDatabase(f, "CREATE TABLE scores(name TEXT, points INT);"); }},
        {"prefs table with other columns",
         [](const fs::path& f) { writeDatabase(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"); }},
        {"our table plus another",
         [](const fs::path& f) {
             writeDatabase(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, "
                              "WITHOUT ROWID; CREATE TABLE extra(x);");
         }},
        {"truncated store", writeTruncatedStore},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.clear();
        c.make(file());
        const std::string original = readBytes(file());
        // An earlier casualty is never overwritten.
        writeBytes(file().string() + ".corrupt-1", "older");
        const fs::path aside = file().string() + ".corrupt-2";

        PreferenceStore store(file());
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(readBytes(aside) == original);  // byte for byte, not rewritten
        EXPECT_EQ(readBytes(file().string() + ".corrupt-1"), "older");
        ASSERT_EQ(log_.lines().size(), 1u);
        const std::string& line = log_.lines()[0].text;
        EXPECT_NE(line.find(file().string() + " "), std::string::npos) << line;
        EXPECT_NE(line.find(aside.string()), std::string::npos) << line;

        EXPECT_FALSE(store.hasKey("a fairly long key number 1"));
        EXPECT_TRUE(store.setInt("SavedCoins", 1));
        EXPECT_EQ(PreferenceStore(file()).getInt("SavedCoins", 0), 1);  // the fresh store is a real file
    }
}

TEST_F(PreferenceStoreTest, EmptyFileIsAFreshStore) {
    writeBytes(file(), "");
    PreferenceStore store(file());
    EXPECT_TRUE(store.setInt("k", 2));
    EXPECT_EQ(store.getInt("k", 0), 2);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_FALSE(fs::exists(file().string() + ".corrupt-1"));
}

TEST_F(PreferenceStoreTest, UnusablePlacesFallBackToMemoryWithAnError) {
    writeBytes(dir_ / "plain-file", "x");
    const fs::path places[] = {
        dir_ / "plain-file" / "sub" / "prefs.sqlite",  // the directory cannot be created
        dir_,                                          // the path is a directory
    };
    for (const fs::path& place : places) {
        SCOPED_TRACE(place.string());
        log_.clear();
        PreferenceStore store(place);
        EXPECT_FALSE(store.isPersistent());
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log_.lines()[0].text.find(place.string()), std::string::npos);
        EXPECT_TRUE(store.setInt("SavedCoins", 9));
        EXPECT_EQ(store.getInt("SavedCoins", 100), 9);
    }
    EXPECT_EQ(readBytes(dir_ / "plain-file"), "x");
}

TEST_F(PreferenceStoreTest, BadInputReadsAsDefaultWithAMessage) {
    PreferenceStore store(file());
    const std::string huge(100000, 'k');
    EXPECT_FALSE(store.setInt(huge, 1));
    EXPECT_EQ(store.getInt(huge, 42), 42);
    EXPECT_TRUE(log_.containsSubstring("too long"));

    // A value outside int range (written by something else) is not wrapped around.
    store.setInt("big", 1);
    writeDatabase(file(), "UPDATE prefs SET value = 1099511627776 WHERE key = 'big';");
    log_.clear();
    EXPECT_EQ(store.getInt("big", 5), 5);
    EXPECT_TRUE(log_.containsSubstring("out of the integer range"));
}

TEST_F(PreferenceStoreTest, DefaultPathFollowsTheUserDataDirectory) {
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/data/xdg/leaprun/prefs.sqlite"));
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // ignored: it would depend on the working directory
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/home/player/.local/share/leaprun/prefs.sqlite"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/home/player/.local/share/leaprun/prefs.sqlite"));
    unsetenv("HOME");
    EXPECT_TRUE(PreferenceStore::defaultPath().empty());
    if (xdg) setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    if (home) setenv("HOME", home->c_str(), 1);
}

TEST_F(PreferenceStoreTest, CurrentStoreIsTheOneSetUntilItIsDestroyed) {
    PreferenceStore& fallback = PreferenceStore::current();
    fallback.setInt("fallback", 1);
    {
        PreferenceStore store{PreferenceStore::InMemory{}};
        PreferenceStore::setCurrent(&store);
        EXPECT_EQ(&PreferenceStore::current(), &store);
        PreferenceStore::current().setInt("SavedCoins", 7);
        EXPECT_EQ(store.getInt("SavedCoins", 100), 7);
    }
    EXPECT_EQ(&PreferenceStore::current(), &fallback);
    EXPECT_FALSE(PreferenceStore::current().hasKey("SavedCoins"));
    EXPECT_EQ(PreferenceStore::current().getInt("fallback", 0), 1);
}

}  // namespace
}  // namespace leaprun
