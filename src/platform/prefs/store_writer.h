#pragma once
// The preference store's background writer. It holds the writes the frame could not commit at once (the
// file locked by another writer, the disk full) in order, so reads still see them, and commits them on a
// connection of its own as soon as the file takes them. It also folds the write-ahead log back into the
// file whenever the log has grown by a few pages, so the log never fills a nearly full disk and the
// frame never pays for the fold.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace leaprun {

class StoreWriter {
public:
    // Pages the log may grow by before it is folded back: small enough that the log stays far below
    // what a nearly full phone has left, large enough that the fold (which syncs the file) is rare.
    static constexpr int kFoldPages = 8;
    // A burst of writes can outrun the writer's thread; past this the writing connection folds the
    // log itself (it holds the file then, so its fold always completes).
    static constexpr int kLateFoldPages = 4 * kFoldPages;
    // Bytes a folded log is cut back to, so a burst of writes does not keep its space for ever.
    static constexpr int64_t kLogSizeLimit = 64 * 1024;

    // Opens a second connection to `file` (already a valid store). Empty error when it could.
    StoreWriter(const std::filesystem::path& file, std::string& error);
    // Stops the thread, then makes a last attempt (waiting up to a second for the file) and says in
    // the log how many writes are lost when even that fails.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // The caller's thread only (the one thread that uses the store).
    // The turn to write to the file directly, held while writing. Not owned while writes are pending,
    // so that the file takes writes in the order they were made. Else it waits for a fold that is
    // running, which is short: folds run while no write does, since one that overlaps a stream of
    // writes never catches up and the log would grow without end.
    std::unique_lock<std::mutex> directTurn();
    bool idle() const;
    size_t pending() const;
    void set(std::string key, int value);
    void eraseAll();
    // Whether a pending write decides the key: nothing when it does not; else the value, or nothing
    // inside when a pending erase removed it.
    std::optional<std::optional<int>> find(std::string_view key) const;
    // Waits up to `timeout` for every pending write to be committed; true when none is left.
    bool flush(std::chrono::milliseconds timeout);

    // Any thread: the log has grown by `pages` pages since it was last folded.
    void logGrew(int pages);

private:
    struct Value {
        int value;
        uint64_t sequence;
    };
    struct Batch {
        bool erase = false;
        uint64_t eraseSequence = 0;
        std::map<std::string, Value, std::less<>> values;
    };

    void run();
    // One transaction: the erase, then every value. SQLite's result code.
    int commit(const Batch& batch);
    // A commit; when the disk is full, again once the log has been folded back.
    int commitFolding(const Batch& batch);
    void fold();
    void landed(const Batch& batch);
    int execute(const char* sql);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::string path_;

    std::mutex file_;  // held by whoever writes to or folds the file
    mutable std::mutex mutex_;  // the fields below; taken after file_, never before
    std::condition_variable wake_, drained_;
    Batch pending_;
    uint64_t sequence_ = 0;
    bool foldWanted_ = false, flushWanted_ = false, stop_ = false;
    std::thread thread_;
};

}  // namespace leaprun
