// The key-value store kept in an SQLite file: read wholly at open, written back one transaction per Flush.
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreMap.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <set>
#include <system_error>
#include <vector>

namespace eng {
namespace fs = std::filesystem;
namespace {

constexpr int KIND_INT = 0;
constexpr int KIND_TEXT = 1;
constexpr const char* CREATE_TABLE_SQL = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                                         "NULL, intValue INTEGER, textValue TEXT)";
const std::vector<std::string> TABLE_COLUMNS = {"key", "kind", "intValue", "textValue"};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Why an open failed decides what happens to the file: a file that is not our database is moved
// aside, while a file we merely cannot reach (locked, read-only, missing folder) is left alone.
enum class OpenFailure { none, notAStore, unavailable };

OpenFailure Classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenFailure::notAStore
                                                                 : OpenFailure::unavailable;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

bool BindText(sqlite3_stmt* s, int index, const std::string& text) {
    return text.size() <= INT_MAX && sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()),
                                                       SQLITE_STATIC) == SQLITE_OK;
}

// Runs a statement that returns no rows and makes it ready for reuse.
bool Run(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

class SqliteStore final : public KeyValueStore {
  public:
    // Opens the file; on failure returns null and says why in failure and message.
    static std::unique_ptr<SqliteStore> Open(const fs::path& file, OpenFailure& failure,
                                             std::string& message);

    // A store that reads the file but cannot write it: why is in writeProblem. It holds what the file
    // held (nothing when even reading fails) and tries to open the file for writing at every flush.
    static std::unique_ptr<SqliteStore> OpenReadOnly(const fs::path& file, StoreAccess access,
                                                     std::string why);

    ~SqliteStore() override {
        if (clearAll || !dirty.empty()) {
            Flush();
        }
        Checkpoint();
    }

    int GetInt(const std::string& key, int defaultValue) const override {
        return map.GetInt(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        return map.GetString(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override {
        map.Set(key, value);
        dirty.insert(key);
    }
    void SetString(const std::string& key, const std::string& value) override {
        map.Set(key, value);
        dirty.insert(key);
    }
    bool HasKey(const std::string& key) const override { return map.Has(key); }
    void DeleteKey(const std::string& key) override {
        map.Erase(key);
        dirty.insert(key);
    }
    void DeleteAll() override {
        map.Clear();
        dirty.clear();
        clearAll = true;
    }
    bool Flush() override;
    bool Checkpoint() override;
    std::string WriteProblem() const override { return writeProblem; }

  private:
    // A read-only store: takes over a connection that can write, when the file can be opened so.
    bool Reopen();
    bool Prepare(Statement& s, const char* sql, std::string& message);
    // Fails when the file holds tables that are not ours; creates our table in an empty file.
    OpenFailure CheckSchema(std::string& message);
    OpenFailure Load(std::string& message);

    Db db; // declared first so that the statements are finalised before it closes
    Statement begin, commit, rollback, upsert, erase, eraseAll;
    StoreMap map;
    // Keys changed since the last successful flush; the map holds what each should become.
    std::set<std::string> dirty;
    bool clearAll = false;
    fs::path file;
    StoreAccess access = StoreAccess::readWrite;
    bool readOnly = false;
    bool hasTable = true;
    std::string writeProblem;
};

std::unique_ptr<SqliteStore> OpenForWriting(const fs::path& file, std::string& message);

bool SqliteStore::Prepare(Statement& s, const char* sql, std::string& message) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    s.reset(raw);
    if (rc != SQLITE_OK) {
        message = sqlite3_errmsg(db.get());
        return false;
    }
    return true;
}

OpenFailure SqliteStore::CheckSchema(std::string& message) {
    Statement tables;
    if (!Prepare(
            tables,
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
            message)) {
        return Classify(sqlite3_errcode(db.get()));
    }
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
        names.push_back(ColumnText(tables.get(), 0));
    }
    if (rc != SQLITE_DONE) {
        message = sqlite3_errmsg(db.get());
        return Classify(rc);
    }
    if (names.empty()) {
        if (readOnly) {
            hasTable = false; // an empty file: an empty store, its table made at the first write
            return OpenFailure::none;
        }
        if (sqlite3_exec(db.get(), CREATE_TABLE_SQL, nullptr, nullptr, nullptr) != SQLITE_OK) {
            message = sqlite3_errmsg(db.get());
            return Classify(sqlite3_errcode(db.get()));
        }
        return OpenFailure::none;
    }
    if (names.size() != 1 || names[0] != "kv") {
        message = "the file holds other tables";
        return OpenFailure::notAStore;
    }
    Statement info;
    if (!Prepare(info, "PRAGMA table_info(kv)", message)) {
        return Classify(sqlite3_errcode(db.get()));
    }
    std::vector<std::string> columns;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        columns.push_back(ColumnText(info.get(), 1));
    }
    if (rc != SQLITE_DONE) {
        message = sqlite3_errmsg(db.get());
        return Classify(rc);
    }
    if (columns != TABLE_COLUMNS) {
        message = "the table has other columns";
        return OpenFailure::notAStore;
    }
    return OpenFailure::none;
}

OpenFailure SqliteStore::Load(std::string& message) {
    if (!hasTable) {
        return OpenFailure::none;
    }
    Statement select;
    if (!Prepare(select, "SELECT key, kind, intValue, textValue FROM kv", message)) {
        return Classify(sqlite3_errcode(db.get()));
    }
    int rc;
    int skipped = 0, outOfRange = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = ColumnText(select.get(), 0);
        int kind = sqlite3_column_int(select.get(), 1);
        if (kind == KIND_INT) {
            // Only 32-bit integers are ever written; another value is unreadable, not clamped.
            sqlite3_int64 v = sqlite3_column_int64(select.get(), 2);
            if (sqlite3_column_type(select.get(), 2) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
                ++outOfRange;
                continue;
            }
            map.Set(key, static_cast<int>(v));
        } else if (kind == KIND_TEXT) {
            map.Set(key, ColumnText(select.get(), 3));
        } else {
            ++skipped;
        }
    }
    if (rc != SQLITE_DONE) {
        message = sqlite3_errmsg(db.get());
        return Classify(rc);
    }
    if (skipped > 0) {
        Log("KeyValueStore: " + std::to_string(skipped) + " rows of unknown kind ignored");
    }
    if (outOfRange > 0) {
        Log("KeyValueStore: " + std::to_string(outOfRange) + " integer rows out of the 32-bit range ignored");
    }
    return OpenFailure::none;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file, OpenFailure& failure,
                                               std::string& message) {
    auto store = std::make_unique<SqliteStore>();
    store->file = file;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    store->db.reset(raw);
    if (rc != SQLITE_OK) {
        message = raw ? sqlite3_errmsg(raw) : "out of memory";
        failure = OpenFailure::unavailable;
        return nullptr;
    }
    sqlite3* db = store->db.get();
    if (sqlite3_db_readonly(db, "main") == 1) {
        message = "the file is read-only";
        failure = OpenFailure::unavailable;
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // The schema is checked before anything is written, so a foreign file keeps its exact bytes.
    failure = store->CheckSchema(message);
    if (failure != OpenFailure::none) {
        return nullptr;
    }
    // WAL: a commit is one append, and a crash mid-way leaves the last complete commit.
    // synchronous=FULL: a successful Flush has reached the device, not just the page cache.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        message = sqlite3_errmsg(db);
        failure = Classify(sqlite3_errcode(db));
        return nullptr;
    }
    failure = store->Load(message);
    if (failure != OpenFailure::none) {
        return nullptr;
    }
    // Opening may wait for a lock; a flush may not stall a frame for long, and a failed one is retried.
    sqlite3_busy_timeout(db, 100);
    if (!store->Prepare(store->begin, "BEGIN IMMEDIATE", message) ||
        !store->Prepare(store->commit, "COMMIT", message) ||
        !store->Prepare(store->rollback, "ROLLBACK", message) ||
        !store->Prepare(
            store->upsert,
            "INSERT INTO kv (key, kind, intValue, textValue) VALUES (?1, ?2, ?3, ?4) ON CONFLICT(key) "
            "DO UPDATE SET kind = excluded.kind, intValue = excluded.intValue, textValue = "
            "excluded.textValue",
            message) ||
        !store->Prepare(store->erase, "DELETE FROM kv WHERE key = ?1", message) ||
        !store->Prepare(store->eraseAll, "DELETE FROM kv", message)) {
        failure = OpenFailure::unavailable;
        return nullptr;
    }
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::OpenReadOnly(const fs::path& file, StoreAccess access,
                                                       std::string why) {
    auto store = std::make_unique<SqliteStore>();
    store->file = file;
    store->access = access;
    store->readOnly = true;
    store->writeProblem = std::move(why);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return store;
    }
    // Without a write-ahead log the database file alone holds everything, and is read without a
    // lock file made beside it; with one, a plain read takes in its commits, and when that fails
    // (the log cannot be reached) the database file alone is the best there is.
    std::string uri = "file:";
    for (char c : file.string()) {
        static constexpr char HEX[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#') {
            uri += {'%', HEX[byte >> 4], HEX[byte & 15]};
        } else {
            uri += c;
        }
    }
    std::vector<std::string> names{uri + "?immutable=1"};
    if (fs::exists(file.string() + "-wal", ec)) {
        names.insert(names.begin(), uri + "?mode=ro");
    }
    for (const std::string& name : names) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        store->db.reset(raw);
        std::string message;
        if (rc == SQLITE_OK && store->CheckSchema(message) == OpenFailure::none &&
            store->Load(message) == OpenFailure::none) {
            break;
        }
        LogWarning("KeyValueStore: cannot read " + file.string() + " (" +
                   (message.empty() && raw ? sqlite3_errmsg(raw) : message) + ")");
        store->map.Clear();
    }
    store->db.reset(); // everything is in memory; no lock is held on the file
    return store;
}

bool SqliteStore::Reopen() {
    if (access == StoreAccess::readOnly) {
        return false;
    }
    std::string message;
    std::unique_ptr<SqliteStore> writable = OpenForWriting(file, message);
    if (!writable) {
        writeProblem = message;
        return false;
    }
    // The statements go before the connection they belong to.
    begin = std::move(writable->begin);
    commit = std::move(writable->commit);
    rollback = std::move(writable->rollback);
    upsert = std::move(writable->upsert);
    erase = std::move(writable->erase);
    eraseAll = std::move(writable->eraseAll);
    db = std::move(writable->db);
    readOnly = false;
    writeProblem.clear();
    Log("KeyValueStore: " + file.string() + " can be written again");
    return true;
}

bool SqliteStore::Checkpoint() {
    if (readOnly || !db) {
        return false;
    }
    // Everything in the write-ahead log goes into the database file, and the log is emptied: a
    // damaged log then costs no commit made before this point.
    int rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log(std::string("KeyValueStore: checkpoint failed: ") + sqlite3_errmsg(db.get()));
        return false;
    }
    return true;
}

bool SqliteStore::Flush() {
    if (!clearAll && dirty.empty()) {
        return true;
    }
    if (readOnly && !Reopen()) {
        LogWarning("KeyValueStore: cannot write " + file.string() + " (" + writeProblem +
                   "); changes kept for the next flush");
        return false;
    }
    bool ok = Run(begin.get());
    if (ok && clearAll) {
        ok = Run(eraseAll.get());
    }
    for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
        const std::string& key = *it;
        if (const StoreValue* value = map.Find(key)) {
            sqlite3_stmt* s = upsert.get();
            ok = BindText(s, 1, key);
            if (const int* i = std::get_if<int>(value)) {
                ok = ok && sqlite3_bind_int(s, 2, KIND_INT) == SQLITE_OK &&
                     sqlite3_bind_int(s, 3, *i) == SQLITE_OK && sqlite3_bind_null(s, 4) == SQLITE_OK;
            } else {
                ok = ok && sqlite3_bind_int(s, 2, KIND_TEXT) == SQLITE_OK &&
                     sqlite3_bind_null(s, 3) == SQLITE_OK && BindText(s, 4, std::get<std::string>(*value));
            }
            ok = Run(s) && ok;
        } else {
            ok = BindText(erase.get(), 1, key);
            ok = Run(erase.get()) && ok;
        }
    }
    if (ok) {
        ok = Run(commit.get());
    }
    if (!ok) {
        std::string why = sqlite3_errmsg(db.get());
        if (!sqlite3_get_autocommit(db.get())) {
            Run(rollback.get());
        }
        LogWarning("KeyValueStore: flush failed, changes kept for the next flush: " + why);
        writeProblem = why;
        return false;
    }
    dirty.clear();
    clearAll = false;
    writeProblem.clear();
    return true;
}

// Renames file (and the journal files beside it) to "<file>.corrupt-<unix seconds>[-n]".
bool MoveAside(const fs::path& file, fs::path& movedTo) {
    std::string base =
        file.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    movedTo = base;
    for (int n = 1; fs::exists(movedTo, ec) || fs::exists(movedTo.string() + "-wal", ec); ++n) {
        movedTo = base + "-" + std::to_string(n);
    }
    fs::rename(file, movedTo, ec);
    if (ec) {
        return false;
    }
    // A stale journal must not be replayed into the fresh file that takes this name.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path companion = file.string() + suffix;
        if (fs::exists(companion, ec)) {
            fs::rename(companion, movedTo.string() + suffix, ec);
        }
    }
    return true;
}

// Moves an unreadable file (or a folder) aside with a log line; false when it cannot be moved.
bool MoveAsideLogged(const fs::path& file, const std::string& why) {
    fs::path movedTo;
    if (!MoveAside(file, movedTo)) {
        return false;
    }
    LogWarning("KeyValueStore: " + file.string() + " is not a readable store (" + why + "); moved to " +
               movedTo.string() + ", starting a fresh store");
    return true;
}

std::unique_ptr<SqliteStore> OpenForWriting(const fs::path& file, std::string& message) {
    std::error_code ec;
    if (fs::is_directory(file, ec) && !MoveAsideLogged(file, "a folder stands in its place")) {
        message = "a folder stands in the store's place and cannot be moved aside";
        return nullptr;
    }
    OpenFailure failure = OpenFailure::none;
    if (auto store = SqliteStore::Open(file, failure, message)) {
        return store;
    }
    if (failure == OpenFailure::notAStore) {
        if (!MoveAsideLogged(file, message)) {
            message = "cannot move the unreadable file aside";
            return nullptr;
        }
        return SqliteStore::Open(file, failure, message);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const fs::path& file, StoreAccess access) {
    std::string message = "opened read-only";
    if (access == StoreAccess::readWrite) {
        std::error_code ec;
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
        }
        if (auto store = OpenForWriting(file, message)) {
            return store;
        }
        LogWarning("KeyValueStore: cannot write " + file.string() + " (" + message +
                   "); reading what it holds, and trying to write again at every flush");
    }
    return SqliteStore::OpenReadOnly(file, access, message);
}

} // namespace eng
