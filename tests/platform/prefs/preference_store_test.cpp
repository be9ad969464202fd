#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "platform/core/log.h"
#include "platform/prefs/store_writer.h"
#include "support/debug_assert.h"
#include "support/program.h"
#include "support/small_filesystem.h"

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

// The write-ahead log is folded back every few pages, so it never grows towards what a nearly full
// phone has left (left alone, SQLite folds it only at about 4 MB).
TEST_F(PreferenceStoreTest, WriteAheadLogStaysSmall) {
    PreferenceStore store(file());
    const fs::path log = file().string() + "-wal";
    uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(store.setInt("SavedCoins", i));
        if (i % 50 == 0) largest = std::max(largest, fs::file_size(log));
    }
    const uintmax_t frame = 4096 + 24;
    EXPECT_LE(largest, 32 + (StoreWriter::kLateFoldPages + 1) * frame);
    EXPECT_TRUE(log_.lines().empty());
}

// Another process holds the write lock (a second runner mid-transaction): no write waits for it, none
// is dropped, reads see each value at once, and the log says so once.
TEST_F(PreferenceStoreTest, WritesWhileAnotherWriterHoldsTheFileAreKeptAndSavedLater) {
    PreferenceStore store(file());
    ASSERT_TRUE(store.setInt("SavedLive", 5));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('Other', 1);", nullptr, nullptr, nullptr),
              SQLITE_OK);

    std::chrono::duration<double> slowest{0};
    for (int coins = 101; coins <= 300; ++coins) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store.setInt("SavedCoins", coins));  // not in the file yet
        slowest = std::max<std::chrono::duration<double>>(slowest, std::chrono::steady_clock::now() - start);
        ASSERT_EQ(store.getInt("SavedCoins", 100), coins);
    }
    EXPECT_LT(slowest.count(), 0.5) << "a write waited for the lock (it used to wait 2 s, then drop the write)";
    EXPECT_FALSE(store.deleteAll());
    EXPECT_FALSE(store.hasKey("SavedLive"));
    EXPECT_EQ(store.getInt("SavedLive", 5), 5);
    EXPECT_FALSE(store.setInt("LevelHighest", 3));
    EXPECT_TRUE(store.hasKey("LevelHighest"));
    EXPECT_GT(store.pendingWrites(), 0u);
    ASSERT_EQ(log_.lines().size(), 1u) << log_.texts()[1];
    EXPECT_EQ(log_.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log_.lines()[0].text.find("locked"), std::string::npos) << log_.lines()[0].text;

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(store.flush(std::chrono::seconds(10)));
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_TRUE(store.setInt("SavedCoins", 301));  // straight to the file again
    PreferenceStore reader(file());
    EXPECT_EQ(reader.getInt("SavedCoins", 100), 301);
    EXPECT_EQ(reader.getInt("LevelHighest", 1), 3);
    EXPECT_FALSE(reader.hasKey("SavedLive"));  // the erase landed before the writes made after it
    EXPECT_FALSE(reader.hasKey("Other"));      // and after the other writer's row
    EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(PreferenceStoreTest, WritesTheFileNeverTakesAreNamedAsLostOnClose) {
    auto store = std::make_unique<PreferenceStore>(file());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("SavedCoins", 150);
    store->setInt("SavedLive", 4);
    store.reset();
    sqlite3_close(other);
    EXPECT_TRUE(log_.containsSubstring(": 2 writes could not be saved (database is locked) and are lost"))
        << log_.texts().back();
}

// A player's process killed at any moment (kill -9, as Android does) leaves a store that opens
// cleanly and holds every write it acknowledged.
TEST_F(PreferenceStoreTest, KillingTheWriterLosesNoAcknowledgedWrite) {
    std::mt19937 random(7);
    int acknowledged = 0;
    std::map<std::string, int> acknowledgedByKey;
    PreferenceStore(file()).setInt("SavedCoins", 0);  // made before the first kill, which may come at once
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            PreferenceStore store(file());
            for (int n = store.getInt("SavedCoins", 0) + 1;; ++n) {
                // A coin, then one of fifty other keys, as a level writes them.
                if (!store.setInt("SavedCoins", n) || !store.setInt("ATE" + std::to_string(n % 50), n)) _exit(3);
                if (write(acks[1], &n, sizeof n) != sizeof n) _exit(4);
            }
        }
        close(acks[1]);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<useconds_t>(2000, 40000)(random) *
                                       test_support::programSlowdown()));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
        for (int n; read(acks[0], &n, sizeof n) == sizeof n;) {
            acknowledged = n;
            acknowledgedByKey["ATE" + std::to_string(n % 50)] = n;
        }
        close(acks[0]);

        log_.clear();
        PreferenceStore store(file());
        EXPECT_TRUE(log_.lines().empty()) << log_.texts()[0];
        EXPECT_GE(store.getInt("SavedCoins", 0), acknowledged);
        for (const auto& [key, n] : acknowledgedByKey) EXPECT_GE(store.getInt(key, 0), n) << key;
    }
    EXPECT_GT(acknowledged, 20);
}

// A nearly full disk, for real, on a small filesystem: the log fits in what is left while the data
// does, writes the disk cannot take are kept and read back, and once space returns every one of them
// reaches the file.
class NearlyFullDisk : public PreferenceStoreTest, public ::testing::WithParamInterface<unsigned> {};

// Writes until the filesystem has no block left.
void fillDisk(const fs::path& filler) {
    std::ofstream out(filler, std::ios::binary | std::ios::app);
    const std::string block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
}

TEST_P(NearlyFullDisk, EveryWriteLandsOnceSpaceReturns) {
    const std::string dir = test_support::smallFilesystemDir();
    if (dir.empty()) return test_support::runOnSmallFilesystem(GetParam());
    const fs::path prefs = fs::path(dir) / "prefs.sqlite", filler = fs::path(dir) / "filler";
    int coins = 100, failed = 0;
    // A coin a frame and a star every ten, each read back at once as the HUD does.
    auto collect = [&](PreferenceStore& store, int count) {
        for (int i = 0; i < count; ++i) {
            ++coins;
            if (!store.setInt("SavedCoins", coins)) ++failed;
            if (i % 10 == 0 && !store.setInt("ATE" + std::to_string(i / 10 % 30) + "1", coins)) ++failed;
            ASSERT_EQ(store.getInt("SavedCoins", 100), coins);
        }
    };
    {
        // The whole filesystem is what is left: 8 KB of data and its log fit, so no write fails.
        PreferenceStore store(prefs);
        ASSERT_TRUE(store.isPersistent());
        for (int card = 0; card < 100; ++card) ASSERT_TRUE(store.setInt("UnlockChar" + std::to_string(card), 1));
        collect(store, 1356);
        EXPECT_EQ(failed, 0);
        EXPECT_TRUE(log_.lines().empty()) << log_.texts()[0];
    }
    {
        // Full to the last block with no log yet: the writes cannot be made, and wait.
        PreferenceStore store(prefs);
        fillDisk(filler);
        collect(store, 200);
        EXPECT_GT(failed, 0);
        EXPECT_GT(store.pendingWrites(), 0u);
        fs::remove(filler);
        collect(store, 50);
        ASSERT_TRUE(store.flush(std::chrono::seconds(20)));

        // Full again with the log in use: it is folded back and starts again in the space it holds.
        fillDisk(filler);
        collect(store, 1356);
        fs::remove(filler);
        collect(store, 50);
        ASSERT_TRUE(store.flush(std::chrono::seconds(20)));
        EXPECT_EQ(store.pendingWrites(), 0u);
    }
    PreferenceStore reopened(prefs);
    EXPECT_EQ(reopened.getInt("SavedCoins", 100), coins);
    for (int card = 0; card < 100; ++card) EXPECT_TRUE(reopened.hasKey("UnlockChar" + std::to_string(card)));
    for (int star = 0; star < 30; ++star) EXPECT_TRUE(reopened.hasKey("ATE" + std::to_string(star) + "1")) << star;
    // One line for each reason the file gave, not one for each write.
    ASSERT_FALSE(log_.lines().empty());
    EXPECT_LE(log_.lines().size(), 2u) << log_.texts()[1];
    EXPECT_NE(log_.lines()[0].text.find("full"), std::string::npos) << log_.lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Sizes, NearlyFullDisk, ::testing::Values(2048u, 256u),
                         [](const ::testing::TestParamInfo<unsigned>& p) { return std::to_string(p.param) + "KB"; });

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

TEST_F(PreferenceStoreTest, EmptyFileIsAFreshStoreAndTheLogSaysSo) {
    writeBytes(file(), "");
    PreferenceStore store(file());
    EXPECT_TRUE(store.setInt("k", 2));
    EXPECT_EQ(store.getInt("k", 0), 2);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log_.lines()[0].text,
              "Preference store " + file().string() + " was an empty file; started a fresh store in it");
    EXPECT_FALSE(fs::exists(file().string() + ".corrupt-1"));
    log_.clear();
    PreferenceStore reopened(file());  // a store that is no longer empty opens quietly
    EXPECT_EQ(reopened.getInt("k", 0), 2);
    EXPECT_TRUE(log_.lines().empty());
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

TEST(PreferenceStoreDeathTest, AnEmptyKeyStopsADebugBuild) {
    PreferenceStore store{PreferenceStore::InMemory{}};
    LEAPRUN_EXPECT_ASSERT(store.setInt("", 1), "a preference key names something");
    LEAPRUN_EXPECT_ASSERT(store.getInt(""), "a preference key names something");
}

}  // namespace
}  // namespace leaprun
