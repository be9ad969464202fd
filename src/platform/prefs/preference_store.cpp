#include "platform/prefs/preference_store.h"

#include <sqlite3.h>

#include <cassert>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/store_writer.h"

namespace leaprun {

namespace {

// Compared letter for letter with what a file holds: anything else is not one of our stores.
// STRICT keeps a value column that only ever holds integers.
constexpr const char* kTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";
// Keys come from content; one longer than this is a content fault, not a key.
constexpr size_t kMaxKeyLength = 4096;
// Opening may wait for another writer (a second runner on the same file creating the table).
constexpr int kOpenBusyMs = 2000;
// After that a frame waits at most this long for the file; a write it cannot make goes to the writer.
constexpr int kFrameBusyMs = 10;

PreferenceStore* gCurrent = nullptr;

bool isCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string sidecar(const std::filesystem::path& file, const char* suffix) {
    return file.string() + suffix;
}

// Renames the file (and its journal files, so they stay a pair) to the first free
// "<file>.corrupt-<n>". Returns the new name, or empty when the rename failed.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = file.string() + ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec) || fs::exists(sidecar(aside, "-wal"), ec)) continue;
        fs::rename(file, aside, ec);
        if (ec) {
            reason = ec.message();
            return {};
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            if (fs::exists(sidecar(file, suffix), ec)) fs::rename(sidecar(file, suffix), sidecar(aside, suffix), ec);
        }
        return aside;
    }
    reason = "no free name to move it to";
    return {};
}

// SQLite takes a file shorter than its 100-byte header for an empty database and would write over it;
// only a missing or empty file may start a fresh store in place.
bool hasDatabaseHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;  // missing: a new file is created
    char header[100];
    in.read(header, sizeof header);
    std::streamsize got = in.gcount();
    if (got == 0) return true;
    return got == sizeof header && std::string_view(header, 16) == std::string_view("SQLite format 3\0", 16);
}

// Runs one statement that returns at most one text cell; the cell (or empty) goes to `out`.
int execText(sqlite3* db, const char* sql, std::string* out = nullptr) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (out) {
            const unsigned char* text = sqlite3_column_text(s, 0);
            *out = text ? reinterpret_cast<const char*>(text) : "";
        }
        while (rc == SQLITE_ROW) rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& file) {
    std::string reason;
    OpenResult result = openFile(file, reason);
    if (result == OpenResult::NotAStore) {
        close();
        std::string moveReason;
        std::filesystem::path aside = moveAside(file, moveReason);
        if (aside.empty()) {
            reason += "; cannot move it aside: " + moveReason;
            result = OpenResult::Unusable;
        } else {
            Log::warning(str("Preference store ", file.string(), " is not valid (", reason, "); moved it to ",
                             aside.string(), " and started a fresh store"));
            result = openFile(file, reason);
        }
    }
    if (result != OpenResult::Ok) {
        close();
        Log::error(str("Preference store ", file.string(), " cannot be used (", reason,
                       "); values are kept in memory for this run only"));
        openMemory();
        return;
    }
    std::string writerError;
    writer_ = std::make_unique<StoreWriter>(file_, writerError);
    if (!writerError.empty()) {
        writer_.reset();
        Log::error(str("Preference store ", file_.string(), ": no background writer (", writerError,
                       "); a write the file cannot take at once is lost"));
        return;
    }
    sqlite3_wal_hook(
        db_, [](void* writer, sqlite3* db, const char* name, int pages) {
            static_cast<StoreWriter*>(writer)->logGrew(pages);
            if (pages >= StoreWriter::kLateFoldPages)
                sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return SQLITE_OK;
        },
        writer_.get());
}

PreferenceStore::PreferenceStore(InMemory) { openMemory(); }

PreferenceStore::~PreferenceStore() {
    if (gCurrent == this) gCurrent = nullptr;
    if (db_) sqlite3_wal_hook(db_, nullptr, nullptr);
    writer_.reset();
    close();
}

std::filesystem::path PreferenceStore::defaultPath() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored: they would depend on the working directory.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return base / "leaprun" / "prefs.sqlite";
}

PreferenceStore::OpenResult PreferenceStore::openFile(const std::filesystem::path& file, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.empty()) {
        reason = "no file name";
        return OpenResult::Unusable;
    }
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            reason = "cannot create directory " + file.parent_path().string() + ": " + ec.message();
            return OpenResult::Unusable;
        }
    }
    if (fs::is_directory(file, ec)) {
        reason = "it is a directory";
        return OpenResult::Unusable;
    }
    if (!hasDatabaseHeader(file)) {
        reason = "not a SQLite database";
        return OpenResult::NotAStore;
    }
    const bool wasEmpty = fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0;
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kOpenBusyMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::Unusable;
    }

    // The first read of the file is where a foreign or damaged file shows itself.
    std::string check;
    rc = execText(db_, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return isCorruption(rc) ? OpenResult::NotAStore : OpenResult::Unusable;
    }
    if (check != "ok") {
        reason = "integrity check: " + check;
        return OpenResult::NotAStore;
    }

    // The schema is judged before anything is written, so a file moved aside keeps its bytes.
    if (OpenResult schema = prepareSchema(reason); schema != OpenResult::Ok) return schema;
    std::string journal;
    rc = execText(db_, "PRAGMA journal_mode=WAL", &journal);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return isCorruption(rc) ? OpenResult::NotAStore : OpenResult::Unusable;
    }
    if (journal != "wal") Log::warning(str("Preference store ", file.string(), ": journal mode is ", journal));
    // In WAL mode NORMAL still commits each write before it returns; it only skips the fsync that
    // guards against power loss, which would stall the frame on every coin.
    execText(db_, "PRAGMA synchronous=NORMAL");
    // The background writer folds the log back every few pages (this connection folds it itself when
    // there is no writer), and a folded log is cut back to a small size.
    execText(db_, str("PRAGMA wal_autocheckpoint=", StoreWriter::kFoldPages).c_str());
    execText(db_, str("PRAGMA journal_size_limit=", StoreWriter::kLogSizeLimit).c_str());

    if (!prepareStatements(reason)) return OpenResult::Unusable;
    sqlite3_busy_timeout(db_, kFrameBusyMs);
    file_ = file;
    // A store file can be empty only when something went wrong with it before (a disk full as it was
    // made, a copy cut short): whatever it held is gone, and the player should be able to tell.
    if (wasEmpty) Log::warning(str("Preference store ", file.string(), " was an empty file; started a fresh store in it"));
    return OpenResult::Ok;
}

bool PreferenceStore::openMemory() {
    file_.clear();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::error("Preference store: cannot open an in-memory database; every read gives its default");
        close();
        return false;
    }
    std::string reason;
    if (prepareSchema(reason) != OpenResult::Ok || !prepareStatements(reason)) {
        Log::error(str("Preference store: in-memory database failed (", reason, ")"));
        close();
        return false;
    }
    return true;
}

// A database with no tables gets ours; one whose tables are anything but exactly ours is foreign.
PreferenceStore::OpenResult PreferenceStore::prepareSchema(std::string& reason) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                                -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        reason = std::string("cannot read the schema: ") + sqlite3_errmsg(db_);
        return isCorruption(rc) ? OpenResult::NotAStore : OpenResult::Unusable;
    }
    int objects = 0;
    bool ours = false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        ++objects;
        auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(s, column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        ours = text(0) == "table" && text(1) == "prefs" && text(2) == kTableSql;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        reason = std::string("cannot read the schema: ") + sqlite3_errmsg(db_);
        return isCorruption(rc) ? OpenResult::NotAStore : OpenResult::Unusable;
    }
    if (objects == 0) {
        rc = execText(db_, kTableSql);
        if (rc != SQLITE_OK) {
            reason = std::string("cannot create the table: ") + sqlite3_errmsg(db_);
            return isCorruption(rc) ? OpenResult::NotAStore : OpenResult::Unusable;
        }
        return OpenResult::Ok;
    }
    if (objects != 1 || !ours) {
        reason = "unexpected schema";
        return OpenResult::NotAStore;
    }
    return OpenResult::Ok;
}

bool PreferenceStore::prepareStatements(std::string& reason) {
    struct Statement {
        sqlite3_stmt** target;
        const char* sql;
    };
    const Statement statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&set_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const Statement& st : statements) {
        if (sqlite3_prepare_v3(db_, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.target, nullptr) != SQLITE_OK) {
            reason = std::string("cannot prepare statements: ") + sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void PreferenceStore::close() {
    for (sqlite3_stmt** s : {&get_, &set_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PreferenceStore::write(sqlite3_stmt* statement, std::string_view what) {
    std::unique_lock<std::mutex> turn;
    if (writer_) turn = writer_->directTurn();
    const bool behind = writer_ && !turn.owns_lock();
    const int rc = behind ? SQLITE_OK : sqlite3_step(statement);
    const std::string reason = behind || rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (behind) return false;
    if (rc == SQLITE_DONE) return true;
    if (!writer_) {
        Log::error(str("Preference store: cannot ", what, ": ", reason));
    } else if (delayReasons_.insert(reason).second) {
        Log::warning(str("Preference store ", file_.string(), ": cannot ", what, " now (", reason,
                         "); it and the writes after it are kept and saved as soon as the file takes them"));
    }
    return false;
}

void PreferenceStore::readFailed(std::string_view key) const {
    if (!readFailing_) Log::error(str("Preference store: cannot read \"", key, "\": ", sqlite3_errmsg(db_)));
    readFailing_ = true;
}

namespace {

bool keyUsable(std::string_view key) {
    assert(!key.empty() && "a preference key names something");
    if (key.size() <= kMaxKeyLength) return true;
    Log::error(str("Preference store: key of ", key.size(), " bytes is too long (at most ", kMaxKeyLength, ")"));
    return false;
}

}  // namespace

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    if (!db_ || !keyUsable(key)) return defaultValue;
    if (writer_)
        if (std::optional<std::optional<int>> kept = writer_->find(key)) return kept->value_or(defaultValue);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int value = defaultValue;
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        sqlite3_int64 stored = sqlite3_column_int64(get_, 0);
        if (stored >= INT_MIN && stored <= INT_MAX) {
            value = static_cast<int>(stored);
        } else {
            Log::warning(str("Preference store: \"", key, "\" holds ", static_cast<long long>(stored),
                             ", out of the integer range; reading the default"));
        }
    } else if (rc != SQLITE_DONE) {
        readFailed(key);
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) readFailing_ = false;
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return value;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    if (!db_ || !keyUsable(key)) return false;
    if (writer_)
        if (std::optional<std::optional<int>> kept = writer_->find(key)) return kept->has_value();
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(get_);
    bool found = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) readFailed(key);
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return found;
}

bool PreferenceStore::setInt(std::string_view key, int value) {
    if (!db_ || !keyUsable(key)) return false;
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(set_, 2, value);
    if (write(set_, str("save \"", key, "\""))) return true;
    if (writer_) writer_->set(std::string(key), value);
    return false;
}

bool PreferenceStore::deleteAll() {
    if (!db_) return false;
    if (write(deleteAll_, "erase all keys")) return true;
    if (writer_) writer_->eraseAll();
    return false;
}

size_t PreferenceStore::pendingWrites() const { return writer_ ? writer_->pending() : 0; }

bool PreferenceStore::flush(std::chrono::milliseconds timeout) { return !writer_ || writer_->flush(timeout); }

PreferenceStore& PreferenceStore::current() {
    if (gCurrent) return *gCurrent;
    static std::unique_ptr<PreferenceStore> fallback;
    if (!fallback) {
        Log::warning("No preference store has been set; using one in memory");
        fallback = std::make_unique<PreferenceStore>(InMemory{});
    }
    return *fallback;
}

void PreferenceStore::setCurrent(PreferenceStore* store) { gCurrent = store; }

}  // namespace leaprun
