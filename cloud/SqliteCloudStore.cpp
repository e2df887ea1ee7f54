// The SQLite store: its tables, and each operation as one or two plain statements.
#include "cloud/SqliteCloudStore.h"

#include <sqlite3.h>

#include <string_view>
#include <utility>
#include <vector>

namespace cloud {

namespace {

// Keeps accounts, sign-in codes, tokens, players, tickets and user data in one SQLite database.
// The constructor opens the connection, configures it and creates the tables; after that, work
// goes through Transact, which locks the connection, begins a write transaction, hands the caller
// a SqliteTransaction and commits, or rolls back if anything throws. Its operations prepare a
// Statement, bind values in order and step it, and SQLite errors surface as StoreError. Hashes
// link a code to its token and the token to its tickets, so that spending a code twice can
// withdraw what the first use gave.
constexpr int BUSY_TIMEOUT_MS = 5000;

// Run at every start. IF NOT EXISTS leaves an existing table as it is, so a column added here does
// not reach databases already made; that needs its own ALTER TABLE.
constexpr const char* SCHEMA = R"(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    email TEXT NOT NULL DEFAULT '',
    gender TEXT NOT NULL DEFAULT '',
    picture BLOB
);
CREATE TABLE IF NOT EXISTS codes (
    code_hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    client_id TEXT NOT NULL,
    redirect_uri TEXT NOT NULL,
    challenge TEXT NOT NULL,
    scope TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    spent INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS tokens (
    token_hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    scope TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    code_hash TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS players (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE,
    account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS tickets (
    ticket_hash TEXT PRIMARY KEY,
    player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL,
    token_hash TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS user_data (
    player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    revision INTEGER NOT NULL,
    PRIMARY KEY (player_id, key)
);
CREATE INDEX IF NOT EXISTS codes_expiry ON codes(expires_at);
CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires_at);
CREATE INDEX IF NOT EXISTS tickets_expiry ON tickets(expires_at);
CREATE INDEX IF NOT EXISTS tokens_code ON tokens(code_hash);
CREATE INDEX IF NOT EXISTS tickets_token ON tickets(token_hash);
)";

// sqlite3_errmsg describes the connection's latest call, so this must be called straight after the
// one that failed, before anything else uses the connection.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied first and then freed with sqlite3_free;
        // throwing before that would leak it.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError(text);
    }
}

// One prepared statement: bind in order, step, read columns; finalised when it goes.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db(db) {
        // When this throws, the destructor does not run; stmt is still null after a failed
        // prepare, so nothing is left to finalise.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            Fail(db, "prepare");
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    // A copy would finalise the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(std::int64_t value) {
        Check(sqlite3_bind_int64(stmt, ++bound, value));
        return *this;
    }
    Statement& Bind(const std::string& text) {
        // SQLite counts parameters from 1, hence the increment before use. The explicit size keeps
        // any NUL bytes within the text, and SQLITE_TRANSIENT makes SQLite take its own copy, so
        // the string may go before the statement is stepped.
        Check(sqlite3_bind_text(stmt, ++bound, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindBlob(const std::string& bytes) {
        // No bytes are stored as NULL, which is how Picture later recognises an account without a
        // picture.
        if (bytes.empty()) {
            Check(sqlite3_bind_null(stmt, ++bound));
        } else {
            Check(sqlite3_bind_blob(stmt, ++bound, bytes.data(), static_cast<int>(bytes.size()),
                                    SQLITE_TRANSIENT));
        }
        return *this;
    }
    // True while there is a row to read.
    bool Step() {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            Fail(db, "step");
        }
        return false;
    }
    // Steps a statement that writes; false on a constraint failure (a taken name).
    bool TryRun() {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            return true;
        }
        // The low byte is the primary code, so extended codes count as well: a UNIQUE failure is
        // 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. Such a failure undoes this statement
        // only; the transaction can go on.
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            return false;
        }
        Fail(db, "step");
    }
    // For writes where a clash is not an expected outcome: a constraint failure throws here, and
    // Transact then rolls back the whole transaction.
    void Run() {
        if (!TryRun()) {
            Fail(db, "constraint");
        }
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
    // Reads TEXT and BLOB columns alike, NUL bytes included. The blob is fetched before its size,
    // the order SQLite advises, and copied because the pointer dies with the next step. NULL and
    // zero-length values both come back as an empty string; IsNull tells them apart.
    std::string Text(int column) const {
        const void* data = sqlite3_column_blob(stmt, column);
        int size = sqlite3_column_bytes(stmt, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                    : std::string();
    }
    bool IsNull(int column) const { return sqlite3_column_type(stmt, column) == SQLITE_NULL; }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK) {
            Fail(db, "bind");
        }
    }
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    // How many parameters are bound so far. Calls must follow the order of the question marks in
    // the SQL.
    int bound = 0;
};

// The operations on the connection whose transaction SqliteCloudStore::Transact has begun.
class SqliteTransaction : public StoreTransaction {
  public:
    explicit SqliteTransaction(sqlite3* db) : db(db) {}

    // False when the name or the public id is already taken, and then no row is added.
    bool AddAccount(const Account& a, const std::string& picture) override {
        Statement s(db, "INSERT INTO accounts (public_id, name, password_hash, email, gender, picture) "
                        "VALUES (?, ?, ?, ?, ?, ?)");
        s.Bind(a.publicId).Bind(a.name).Bind(a.passwordHash).Bind(a.email).Bind(a.gender).BindBlob(picture);
        return s.TryRun();
    }

    // The column has SQLite's default collation, so names match byte for byte: "Anna" and "anna"
    // are two accounts.
    std::optional<Account> AccountByName(const std::string& name) override {
        Statement s(db,
                    "SELECT id, public_id, name, password_hash, email, gender FROM accounts WHERE name = ?");
        s.Bind(name);
        return ReadAccount(s);
    }

    std::optional<Account> AccountById(std::int64_t id) override {
        Statement s(db,
                    "SELECT id, public_id, name, password_hash, email, gender FROM accounts WHERE id = ?");
        s.Bind(id);
        return ReadAccount(s);
    }

    std::optional<std::string> Picture(const std::string& publicId) override {
        Statement s(db, "SELECT picture FROM accounts WHERE public_id = ?");
        s.Bind(publicId);
        // An unknown id and an account without a picture give the same empty answer.
        if (!s.Step() || s.IsNull(0)) {
            return std::nullopt;
        }
        return s.Text(0);
    }

    void AddCode(const std::string& codeHash, const CodeGrant& g, std::int64_t expiresAt) override {
        Statement s(db,
                    "INSERT INTO codes (code_hash, account_id, client_id, redirect_uri, challenge, scope, "
                    "expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
        s.Bind(codeHash)
            .Bind(g.accountId)
            .Bind(g.clientId)
            .Bind(g.redirectUri)
            .Bind(g.challenge)
            .Bind(g.scope);
        // The spent column is not listed, so it takes its default of 0.
        s.Bind(expiresAt).Run();
    }

    // Gives the grant at most once. An unknown code changes nothing, a first try marks the row
    // spent, and a later try withdraws what the first one gave. These writes last only if the
    // caller's transaction commits, so the caller must not throw just because the answer is empty.
    std::optional<CodeGrant> SpendCode(const std::string& codeHash, std::int64_t now) override {
        Statement s(db, "SELECT account_id, client_id, redirect_uri, challenge, scope, expires_at, spent "
                        "FROM codes WHERE code_hash = ?");
        s.Bind(codeHash);
        if (!s.Step()) {
            return std::nullopt;
        }
        CodeGrant g{s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4)};
        bool live = s.Int(5) > now;
        // Tested before the expiry, so a repeated code still withdraws its token after its own
        // lifetime is over, as long as its row has not been purged.
        if (s.Int(6) != 0) {
            // Tickets go first, because the subquery finds them through the token rows that the
            // next statement deletes.
            Statement tickets(db, "DELETE FROM tickets WHERE token_hash IN "
                                  "(SELECT token_hash FROM tokens WHERE code_hash = ?)");
            tickets.Bind(codeHash).Run();
            Statement tokens(db, "DELETE FROM tokens WHERE code_hash = ?");
            tokens.Bind(codeHash).Run();
            return std::nullopt;
        }
        Statement spend(db, "UPDATE codes SET spent = 1 WHERE code_hash = ?");
        spend.Bind(codeHash).Run();
        // Comes after the update, so an expired code is marked spent as well.
        if (!live) {
            return std::nullopt;
        }
        return g;
    }

    void AddToken(const std::string& tokenHash, const TokenGrant& g, std::int64_t expiresAt,
                  const std::string& codeHash) override {
        Statement s(db, "INSERT INTO tokens (token_hash, account_id, scope, expires_at, code_hash) "
                        "VALUES (?, ?, ?, ?, ?)");
        s.Bind(tokenHash).Bind(g.accountId).Bind(g.scope).Bind(expiresAt).Bind(codeHash).Run();
    }

    std::optional<TokenGrant> FindToken(const std::string& tokenHash, std::int64_t now) override {
        // Expiry is strict: a token with expires_at 1000 is found at 999 and no longer at 1000,
        // the moment from which PurgeExpired may delete it. An expired row therefore never counts,
        // whether or not a purge has run.
        Statement s(db, "SELECT account_id, scope FROM tokens WHERE token_hash = ? AND expires_at > ?");
        s.Bind(tokenHash).Bind(now);
        if (!s.Step()) {
            return std::nullopt;
        }
        return TokenGrant{s.Int(0), s.Text(1)};
    }

    std::optional<Player> PlayerOfAccount(std::int64_t accountId) override {
        Statement s(db, "SELECT id, public_id FROM players WHERE account_id = ?");
        s.Bind(accountId);
        if (!s.Step()) {
            return std::nullopt;
        }
        return Player{s.Int(0), s.Text(1)};
    }

    // account_id is unique, so a second player for one account throws; look with PlayerOfAccount
    // first, in the same transaction.
    Player AddPlayer(std::int64_t accountId, const std::string& publicId) override {
        Statement s(db, "INSERT INTO players (public_id, account_id) VALUES (?, ?)");
        s.Bind(publicId).Bind(accountId).Run();
        // The id column is the table's rowid, and the connection is held by this transaction
        // alone, so the last inserted rowid is this player's.
        return Player{sqlite3_last_insert_rowid(db), publicId};
    }

    void AddTicket(const std::string& ticketHash, std::int64_t playerId, std::int64_t expiresAt,
                   const std::string& tokenHash) override {
        Statement s(
            db, "INSERT INTO tickets (ticket_hash, player_id, expires_at, token_hash) VALUES (?, ?, ?, ?)");
        // The token's hash is kept with the ticket so that SpendCode can delete both together.
        s.Bind(ticketHash).Bind(playerId).Bind(expiresAt).Bind(tokenHash).Run();
    }

    std::optional<Player> PlayerOfTicket(const std::string& ticketHash, std::int64_t now) override {
        Statement s(db, "SELECT p.id, p.public_id FROM tickets t JOIN players p ON p.id = t.player_id "
                        "WHERE t.ticket_hash = ? AND t.expires_at > ?");
        s.Bind(ticketHash).Bind(now);
        if (!s.Step()) {
            return std::nullopt;
        }
        return Player{s.Int(0), s.Text(1)};
    }

    UserData ReadData(std::int64_t playerId) override {
        Statement s(db, "SELECT key, value, revision FROM user_data WHERE player_id = ?");
        s.Bind(playerId);
        UserData data;
        // A player with no rows gets an empty result, not an error.
        while (s.Step()) {
            data[s.Text(0)] = StoredValue{s.Text(1), s.Int(2)};
        }
        return data;
    }

    int KeyCount(std::int64_t playerId) override {
        Statement s(db, "SELECT count(*) FROM user_data WHERE player_id = ?");
        s.Bind(playerId);
        // count(*) without grouping gives exactly one row, 0 included, so the result of Step need
        // not be tested.
        s.Step();
        return static_cast<int>(s.Int(0));
    }

    // Inserts the key or overwrites the one already there. The revision is stored as given and not
    // compared with the old one, so the caller has to work it out beforehand in the same
    // transaction.
    void WriteValue(std::int64_t playerId, const std::string& key, const StoredValue& v) override {
        Statement s(db, "INSERT INTO user_data (player_id, key, value, revision) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, "
                        "revision = excluded.revision");
        s.Bind(playerId).Bind(key).Bind(v.value).Bind(v.revision).Run();
    }

    int PurgeExpired(std::int64_t now) override {
        int gone = 0;
        for (const char* sql :
             {"DELETE FROM codes WHERE expires_at <= ?", "DELETE FROM tokens WHERE expires_at <= ?",
              "DELETE FROM tickets WHERE expires_at <= ?"}) {
            Statement s(db, sql);
            s.Bind(now).Run();
            // sqlite3_changes covers only the latest statement, so it is added up inside the loop:
            // 3 codes, 1 token and no tickets make 4.
            gone += sqlite3_changes(db);
        }
        return gone;
    }

  private:
    static std::optional<Account> ReadAccount(Statement& s) {
        if (!s.Step()) {
            return std::nullopt;
        }
        // The columns are read by position, so both account SELECTs must list them in the order of
        // Account's fields.
        return Account{s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)};
    }

    // Borrowed from the store, which closes it.
    sqlite3* db;
};

} // namespace

SqliteCloudStore::SqliteCloudStore(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must never use it
    // at once; the mutex in Transact sees to that.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message and has to be closed,
        // so the message is copied first. Closing a null handle does nothing.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw StoreError("cannot open " + path + ": " + message);
    }
    try {
        // Set first, so the statements below already wait up to five seconds for another process's
        // lock before they fail.
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        Exec(db, "PRAGMA journal_mode = WAL");
        // FULL: a commit the service answered 200 for survives power loss, not only a crash.
        Exec(db, "PRAGMA synchronous = FULL");
        // Off by default and set per connection, and SQLite ignores it inside a transaction, so it
        // has to come before BEGIN. Without it the REFERENCES and ON DELETE CASCADE clauses have
        // no effect.
        Exec(db, "PRAGMA foreign_keys = ON");
        Exec(db, "BEGIN IMMEDIATE");
        Exec(db, SCHEMA);
        Exec(db, "COMMIT");
    } catch (const StoreError&) {
        // The destructor does not run for an object whose constructor throws, so the connection is
        // closed here; closing also drops an unfinished transaction.
        sqlite3_close(db);
        db = nullptr;
        throw;
    }
}

SqliteCloudStore::~SqliteCloudStore() {
    sqlite3_close(db);
}

// Runs work as one unit: a normal return commits, any exception undoes everything and is passed
// on. The work must not call Transact itself, as the lock is held and SQLite refuses a BEGIN
// within a transaction, nor keep the transaction object after it returns.
void SqliteCloudStore::Transact(const std::function<void(StoreTransaction&)>& work) {
    std::lock_guard lock(mutex);
    // IMMEDIATE takes the write lock up front, so a transaction never fails half-way on a lock
    // another process took after our first read.
    Exec(db, "BEGIN IMMEDIATE");
    try {
        SqliteTransaction tx(db);
        work(tx);
        // Inside the try, so a commit that fails is rolled back as well and leaves the connection
        // ready for the next BEGIN.
        Exec(db, "COMMIT");
    } catch (...) {
        // Called directly and its result ignored: SQLite may already have rolled back by itself,
        // and an error from here must not replace the exception being passed on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace cloud
