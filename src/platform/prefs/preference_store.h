#pragma once
// The preference store: integers by string key that survive application restarts. A write is
// committed before it returns whenever the file takes it at once, and every read goes to the database,
// so a value written by one part of the game is what any other part reads next, and nothing
// acknowledged is lost when the process is killed. A frame never waits on the file for long: a write
// the file cannot take now (another writer holds it, the disk is full) is kept, read back, and saved
// in the background as soon as the file takes it.
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace leaprun {

class StoreWriter;

class PreferenceStore {
public:
    struct InMemory {};

    // Opens the store in `file`, creating it and its directories when missing. A file that is not a
    // valid store is renamed aside ("<file>.corrupt-<n>") and a fresh one starts in its place; an empty
    // file becomes a fresh store with a line in the log. When
    // the file cannot be used at all (no permission, locked, the directory cannot be created) the
    // store runs in memory for this session and the log says why.
    explicit PreferenceStore(const std::filesystem::path& file);
    // A store that lives only as long as this object; for tests and as the last resort.
    explicit PreferenceStore(InMemory);
    // Saves what is still pending, waiting up to a second for the file; the log names what is lost.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // "<user data directory>/leaprun/prefs.sqlite": $XDG_DATA_HOME when it is an absolute path, else
    // ~/.local/share. Empty when neither can be worked out (no HOME).
    static std::filesystem::path defaultPath();

    int getInt(std::string_view key, int defaultValue = 0) const;
    // True when the write is committed. False when it is not yet: the value is kept (reads see it) and
    // saved in the background, with one line in the log for each reason the file gave; or, for a key
    // too long to be one, refused with an error line.
    bool setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    // Erases every key; the result reads as setInt's.
    bool deleteAll();

    // Writes kept for the background writer, not yet in the file.
    size_t pendingWrites() const;
    // Waits up to `timeout` for the pending writes to reach the file; true when none is left.
    bool flush(std::chrono::milliseconds timeout);

    // The file backing the store; empty when it runs in memory.
    const std::filesystem::path& file() const { return file_; }
    bool isPersistent() const { return !file_.empty(); }

    // The store that game code reaches statically. When none has been set, a private in-memory store
    // is used (with a warning once), so values still behave within one run.
    static PreferenceStore& current();
    // Does not take ownership; a store that is destroyed while current stops being current.
    static void setCurrent(PreferenceStore* store);

private:
    enum class OpenResult { Ok, NotAStore, Unusable };

    OpenResult openFile(const std::filesystem::path& file, std::string& reason);
    bool openMemory();
    OpenResult prepareSchema(std::string& reason);
    bool prepareStatements(std::string& reason);
    void close();
    // Runs a bound write statement, unless earlier writes are still pending. False when the write
    // did not reach the file; `what` names it in the log.
    bool write(sqlite3_stmt* statement, std::string_view what);
    void readFailed(std::string_view key) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::filesystem::path file_;
    std::unique_ptr<StoreWriter> writer_;  // file stores only
    std::set<std::string, std::less<>> delayReasons_;  // each logged once
    mutable bool readFailing_ = false;                 // a failing read is logged until one works again
};

}  // namespace leaprun
