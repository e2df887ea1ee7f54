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

    ~SqliteStore() override {
        if (clearAll || !dirty.empty()) {
            Flush();
        }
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

  private:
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
};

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
    Statement select;
    if (!Prepare(select, "SELECT key, kind, intValue, textValue FROM kv", message)) {
        return Classify(sqlite3_errcode(db.get()));
    }
    int rc;
    int skipped = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = ColumnText(select.get(), 0);
        int kind = sqlite3_column_int(select.get(), 1);
        if (kind == KIND_INT) {
            sqlite3_int64 v = sqlite3_column_int64(select.get(), 2);
            map.Set(key, static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v));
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
    return OpenFailure::none;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file, OpenFailure& failure,
                                               std::string& message) {
    auto store = std::make_unique<SqliteStore>();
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

bool SqliteStore::Flush() {
    if (!clearAll && dirty.empty()) {
        return true;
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
        return false;
    }
    dirty.clear();
    clearAll = false;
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

} // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
    }
    OpenFailure failure = OpenFailure::none;
    std::string message;
    if (auto store = SqliteStore::Open(file, failure, message)) {
        return store;
    }
    if (failure == OpenFailure::notAStore) {
        fs::path movedTo;
        if (MoveAside(file, movedTo)) {
            LogWarning("KeyValueStore: " + file.string() + " is not a readable store (" + message +
                       "); moved to " + movedTo.string() + ", starting a fresh store");
            if (auto store = SqliteStore::Open(file, failure, message)) {
                return store;
            }
        } else {
            message = "cannot move the unreadable file aside";
        }
    }
    LogWarning("KeyValueStore: cannot open " + file.string() + " (" + message +
               "); settings will last only until the program ends");
    return MakeMemoryStore();
}

} // namespace eng
