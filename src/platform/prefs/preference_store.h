#pragma once
// The preference store: integers by string key that survive application restarts. Every write is
// committed before it returns and every read goes to the database, so a value written by one part of
// the game is what any other part reads next, and nothing is lost when the process is killed.
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace leaprun {

class PreferenceStore {
public:
    struct InMemory {};

    // Opens the store in `file`, creating it and its directories when missing. A file that is not a
    // valid store is renamed aside ("<file>.corrupt-<n>") and a fresh one starts in its place. When
    // the file cannot be used at all (no permission, locked, the directory cannot be created) the
    // store runs in memory for this session and the log says why.
    explicit PreferenceStore(const std::filesystem::path& file);
    // A store that lives only as long as this object; for tests and as the last resort.
    explicit PreferenceStore(InMemory);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // "<user data directory>/leaprun/prefs.sqlite": $XDG_DATA_HOME when it is an absolute path, else
    // ~/.local/share. Empty when neither can be worked out (no HOME).
    static std::filesystem::path defaultPath();

    int getInt(std::string_view key, int defaultValue = 0) const;
    // False (and an error line in the log) when the write could not be committed.
    bool setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    // Erases every key.
    bool deleteAll();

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
    bool step(sqlite3_stmt* statement, std::string_view what, std::string_view key) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::filesystem::path file_;
};

}  // namespace leaprun
