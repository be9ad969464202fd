/*
 * Holds writes that could not be committed directly and saves them from its own thread over a
 * second SQLite connection. set() and eraseAll() record into pending_ under mutex_ and wake run(),
 * which copies the pending set, lets go of mutex_, takes file_ and commits the copy as one
 * transaction. landed() then removes only what the copy contained, so find() answers from pending_
 * until the data is in the file. The destructor joins the thread before it uses the connection for
 * a last attempt.
 */
#include "platform/prefs/store_writer.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "platform/core/log.h"

namespace leaprun {

namespace {

// The writer waits this long for a lock held by another writer; it blocks only itself.
constexpr int kWriterBusyMs = 200;
// The last attempt on the way out may wait longer: no frame is waiting any more.
constexpr int kLastAttemptBusyMs = 1000;
// Between failed attempts: short at first (a lock held for a moment), then once a second.
constexpr std::chrono::milliseconds kFirstRetry{20};
constexpr std::chrono::milliseconds kLastRetry{1000};

// Extended codes keep the primary code in the low byte: SQLITE_IOERR_WRITE is 778, and 778 & 0xff
// is 10, SQLITE_IOERR. An I/O error counts as a full disk here, which costs one fold and one
// retry.
bool diskFull(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// Runs inside the commit, when this class does not hold mutex_, so logGrew() can lock it. A result
// other than SQLITE_OK would report a failure for a commit that has already happened.
int onCommit(void* writer, sqlite3*, const char*, int pages) {
    static_cast<StoreWriter*>(writer)->logGrew(pages);
    return SQLITE_OK;
}

}  // namespace

StoreWriter::StoreWriter(const std::filesystem::path& file, std::string& error) : path_(file.string()) {
    error.clear();
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kWriterBusyMs);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, ("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit)).c_str(), nullptr, nullptr, nullptr);
    // Setting a hook replaces SQLite's automatic checkpoint on this connection, so growth of the
    // log has to be handled through logGrew() and fold().
    sqlite3_wal_hook(db_, onCommit, this);
    const char* setSql =
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    if (sqlite3_prepare_v3(db_, setSql, -1, SQLITE_PREPARE_PERSISTENT, &set_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return;
    }
    // Started last: run() uses the connection and both statements, and a constructor that returned
    // early leaves no thread to join.
    thread_ = std::thread([this] { run(); });
}

StoreWriter::~StoreWriter() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    if (db_ && !idle()) {
        sqlite3_busy_timeout(db_, kLastAttemptBusyMs);
        Batch batch;
        {
            std::lock_guard lock(mutex_);
            batch = pending_;
        }
        int rc = commitFolding(batch);
        if (rc == SQLITE_OK) {
            landed(batch);
        } else {
            Log::error(str("Preference store ", path_, ": ", pending(), " writes could not be saved (",
                           sqlite3_errstr(rc), ") and are lost"));
        }
    }
    // Statements go first: sqlite3_close() refuses with SQLITE_BUSY while one is still open.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(set_);
    sqlite3_finalize(erase_);
    if (db_) sqlite3_close(db_);
}

std::unique_lock<std::mutex> StoreWriter::directTurn() {
    if (!idle()) return {};
    // Only the caller adds pending writes, so none can arrive while it waits here.
    return std::unique_lock(file_);
}

bool StoreWriter::idle() const {
    std::lock_guard lock(mutex_);
    return !pending_.erase && pending_.values.empty();
}

size_t StoreWriter::pending() const {
    std::lock_guard lock(mutex_);
    return pending_.values.size() + (pending_.erase ? 1 : 0);
}

// A second write to the same key replaces the first, so only the newest value is committed. The
// fresh sequence number tells landed() that it is not the one a running commit copied.
void StoreWriter::set(std::string key, int value) {
    {
        std::lock_guard lock(mutex_);
        pending_.values[std::move(key)] = {value, ++sequence_};
    }
    wake_.notify_all();
}

// Values set before the erase are dropped, as it would remove them anyway; those set later join
// the map and are committed after it.
void StoreWriter::eraseAll() {
    {
        std::lock_guard lock(mutex_);
        pending_.values.clear();
        pending_.erase = true;
        pending_.eraseSequence = ++sequence_;
    }
    wake_.notify_all();
}

std::optional<std::optional<int>> StoreWriter::find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = pending_.values.find(key); it != pending_.values.end()) return std::optional<int>(it->second.value);
    if (pending_.erase) return std::optional<int>();
    return std::nullopt;
}

bool StoreWriter::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    flushWanted_ = true;
    wake_.notify_all();
    return drained_.wait_for(lock, timeout, [&] { return !pending_.erase && pending_.values.empty(); });
}

void StoreWriter::logGrew(int pages) {
    if (pages < kFoldPages) return;
    {
        std::lock_guard lock(mutex_);
        foldWanted_ = true;
    }
    wake_.notify_all();
}

int StoreWriter::execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int StoreWriter::commit(const Batch& batch) {
    int rc = execute("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    auto stepped = [&](sqlite3_stmt* s) {
        int r = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return r == SQLITE_DONE ? SQLITE_OK : r;
    };
    if (batch.erase) rc = stepped(erase_);
    for (auto it = batch.values.begin(); rc == SQLITE_OK && it != batch.values.end(); ++it) {
        sqlite3_bind_text(set_, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
        sqlite3_bind_int(set_, 2, it->second.value);
        rc = stepped(set_);
    }
    if (rc == SQLITE_OK) rc = execute("COMMIT");
    // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is off
    // only while the transaction is still open.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) execute("ROLLBACK");
    return rc;
}

int StoreWriter::commitFolding(const Batch& batch) {
    int rc = commit(batch);
    if (!diskFull(rc)) return rc;
    // A log folded back into the file starts again from its beginning, in space it already holds.
    fold();
    return commit(batch);
}

void StoreWriter::fold() { sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

void StoreWriter::landed(const Batch& batch) {
    std::lock_guard lock(mutex_);
    // Values written again while the batch was committing stay pending with their newer sequence.
    for (const auto& [key, v] : batch.values)
        if (auto it = pending_.values.find(key); it != pending_.values.end() && it->second.sequence == v.sequence)
            pending_.values.erase(it);
    // With the erase copied as sequence 5 and another made as 6 during the commit, the numbers
    // differ and the erase stays pending.
    if (batch.erase && pending_.erase && pending_.eraseSequence == batch.eraseSequence) pending_.erase = false;
    if (!pending_.erase && pending_.values.empty()) drained_.notify_all();
}

void StoreWriter::run() {
    auto retry = kFirstRetry;
    bool failed = false;  // the last attempt failed: the next waits for its time unless asked sooner
    std::unique_lock lock(mutex_);
    for (;;) {
        auto hasWork = [&] { return pending_.erase || !pending_.values.empty(); };
        auto asked = [&] { return stop_ || foldWanted_ || flushWanted_ || (!failed && hasWork()); };
        // After a failure, pending work alone no longer wakes the thread, so a locked file is not
        // tried in a tight loop; stop, fold and flush requests still cut the wait short.
        if (failed) wake_.wait_for(lock, retry, asked);
        else wake_.wait(lock, asked);
        if (stop_) return;
        // Cleared before mutex_ is released, so a request that arrives during the commit is kept
        // for the next round.
        const bool foldNow = std::exchange(foldWanted_, false);
        flushWanted_ = false;
        std::optional<Batch> batch;
        if (hasWork()) batch = pending_;
        lock.unlock();
        int rc = SQLITE_OK;
        {
            std::lock_guard turn(file_);
            if (foldNow) fold();
            if (batch) rc = commitFolding(*batch);
            if (batch && rc == SQLITE_OK) landed(*batch);
        }
        lock.lock();
        failed = rc != SQLITE_OK;
        // Failures in a row wait 40, 80, 160, 320, 640 and then 1000 ms; a success goes back to
        // the start.
        retry = failed ? std::min(retry * 2, kLastRetry) : kFirstRetry;
    }
}

}  // namespace leaprun
