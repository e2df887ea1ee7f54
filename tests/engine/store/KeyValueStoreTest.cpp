// Tests of the key-value store: both variants' semantics, and the SQLite file's durability and recovery.
#include "engine/store/KeyValueStore.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace eng {
namespace {
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
  public:
    // The process id, a counter and the test's name make up the folder name, so test processes
    // running side by side and several folders within one test do not collide.
    TempDir() {
        static int counter = 0;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("klondike-store-") + std::to_string(getpid()) + "-" +
                           std::to_string(++counter) + "-" + (info ? info->name() : "x");
        // A slash, as in the names of parameterised tests, would split the name into nested
        // folders, and the destructor would then remove only the innermost one.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path = fs::temp_directory_path() / name;
        // Process ids get reused, so a folder left by a run that died could still be here with an
        // old store in it.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // With the error code a failed removal is ignored instead of throwing out of a destructor,
        // which would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

using test::LogCapture;

// A file that cannot be opened reads as an empty string, the same as an empty file, so comparing
// two such results would pass without proving anything.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, closed by the end of the statement, so a store may be opened on
    // the file right after. Whatever the file held before is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Searching backwards from position 0 can match only at the start: "prefs.db.corrupt-1" is
        // found with the prefix "prefs.db.corrupt-", while a name that has the prefix further in
        // is not.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// --- Both variants ----------------------------------------------------------------------------

struct MemoryVariant {
    static std::unique_ptr<KeyValueStore> Open(const fs::path&) { return MakeMemoryStore(); }
    // A new memory store would start empty, so FlushAndReopen keeps the same object for this
    // variant.
    static constexpr bool PERSISTS = false;
};
struct SqliteVariant {
    static std::unique_ptr<KeyValueStore> Open(const fs::path& dir) {
        // The fixed file name lets a second Open on the same folder find what the first store
        // wrote.
        return OpenSqliteStore(dir / "prefs.db");
    }
    static constexpr bool PERSISTS = true;
};

template <class Variant> class KeyValueStoreTest : public testing::Test {
  protected:
    void SetUp() override { store = Variant::Open(dir.path); }
    // Flushes, and for a store with a file, reads everything back from it.
    void FlushAndReopen() {
        // A failed ASSERT leaves only this helper, not the test that called it; the old store then
        // stays in place.
        ASSERT_TRUE(store->Flush());
        if (Variant::PERSISTS) {
            // Assigning alone would open the new store while the old one still had the file,
            // because the old object is destroyed only after the right side has been evaluated.
            store.reset();
            store = Variant::Open(dir.path);
        }
    }
    // Declared before the store so that it is destroyed after it: the store closes its file before
    // the folder goes.
    TempDir dir;
    std::unique_ptr<KeyValueStore> store;
};

using Variants = testing::Types<MemoryVariant, SqliteVariant>;
class VariantNames {
  public:
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, MemoryVariant> ? "Memory" : "Sqlite";
    }
};
// Each TYPED_TEST below runs once per variant, so its expectations have to hold in memory as well
// as with a file.
TYPED_TEST_SUITE(KeyValueStoreTest, Variants, VariantNames);

TYPED_TEST(KeyValueStoreTest, AbsentKeysAndKeysOfTheOtherKindReadAsTheDefault) {
    KeyValueStore& s = *this->store;
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(s.HasKey("missing"));

    s.SetInt("number", 5);
    s.SetString("text", "BG01");
    s.SetString("empty", "");
    // The first pass reads values that are set but not yet flushed, the second reads them after
    // the flush, for SQLite from the file. Both must give the same answers.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before flush" : "after reopening");
        // Fetched anew in each pass, since FlushAndReopen may have destroyed the store that s
        // refers to.
        KeyValueStore& now = *this->store;
        EXPECT_EQ(now.GetInt("number", -1), 5);
        // Nothing is converted: the 5 does not come back as "5", and a key of the other kind
        // counts as missing for this getter.
        EXPECT_EQ(now.GetString("number", "dflt"), "dflt");
        EXPECT_EQ(now.GetString("text", "dflt"), "BG01");
        EXPECT_EQ(now.GetInt("text", -1), -1);
        // An empty text is a stored value, not an absent key.
        EXPECT_TRUE(now.HasKey("empty"));
        EXPECT_EQ(now.GetString("empty", "dflt"), "");
        if (pass == 0) {
            this->FlushAndReopen();
        }
    }
}

// A key has one value of one kind. "flip" goes from number to text and back before a single flush,
// so the file must end up with the 4 and no readable trace of the text.
TYPED_TEST(KeyValueStoreTest, TheLastSetWinsAndMayChangeTheKind) {
    this->store->SetInt("k", 1);
    this->store->SetString("k", "now text");
    this->store->SetInt("flip", 3);
    this->store->SetString("flip", "x");
    this->store->SetInt("flip", 4);
    this->FlushAndReopen();
    EXPECT_EQ(this->store->GetString("k"), "now text");
    EXPECT_EQ(this->store->GetInt("k", -1), -1);
    EXPECT_EQ(this->store->GetInt("flip"), 4);
    EXPECT_EQ(this->store->GetString("flip", "none"), "none");
}

TYPED_TEST(KeyValueStoreTest, DeleteKeyAndDeleteAll) {
    KeyValueStore& s = *this->store;
    s.SetInt("a", 1);
    s.SetString("b", "two");
    s.SetInt("c", 3);
    s.DeleteKey("b");
    // Deleting a key that was never set must do no harm, and the flush that follows must still
    // succeed.
    s.DeleteKey("never there");
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetString("b", "gone"), "gone");
    this->FlushAndReopen();
    EXPECT_FALSE(this->store->HasKey("b"));
    EXPECT_EQ(this->store->GetInt("a"), 1);

    // In the SQLite variant "a" and "c" are in the file by now, so the wipe has to hide them at
    // once and remove them from the file at the flush.
    this->store->DeleteAll();
    EXPECT_FALSE(this->store->HasKey("a"));
    // Set after the wipe but flushed together with it: the wipe has to take effect first, or this
    // value would be lost.
    this->store->SetInt("after", 9);
    this->FlushAndReopen();
    EXPECT_FALSE(this->store->HasKey("a"));
    EXPECT_FALSE(this->store->HasKey("c"));
    EXPECT_EQ(this->store->GetInt("after"), 9);
}

TYPED_TEST(KeyValueStoreTest, AwkwardKeysAndValuesRoundTrip) {
    // The text with a zero byte has its length of 10 (3 + 1 + 6) spelled out, since a plain
    // literal would end at the zero and leave only "nul".
    const std::vector<std::string> texts = {
        "",
        "Français — 中文 — Русский — 🂡",
        "it's \"quoted\"",
        "'); DROP TABLE kv; --",
        "x' OR '1'='1",
        "%_\\",
        "line one\nline two\r\n\ttab",
        std::string("nul\0inside", 10),
        std::string(100000, 'z'),
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        // Each text serves as a key and as a value, so the empty text is tried as a key too, and
        // the quotes and SQL fragments pass through both places.
        this->store->SetString(texts[i], texts[i]);
        this->store->SetString("value" + std::to_string(i), texts[i]);
    }
    this->store->SetInt("max", INT_MAX);
    this->store->SetInt("min", INT_MIN);
    this->FlushAndReopen();
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        EXPECT_EQ(this->store->GetString(texts[i], "missing"), texts[i]);
        EXPECT_EQ(this->store->GetString("value" + std::to_string(i), "missing"), texts[i]);
    }
    EXPECT_EQ(this->store->GetInt("max"), INT_MAX);
    EXPECT_EQ(this->store->GetInt("min"), INT_MIN);
}

// --- The SQLite file --------------------------------------------------------------------------

TEST(SqliteStore, ReopeningSeesExactlyTheFlushedState) {
    TempDir dir;
    // Neither parent folder exists yet, so the store has to create them.
    fs::path file = dir.path / "nested" / "folders" / "prefs.db";
    {
        auto s = OpenSqliteStore(file);
        s->SetInt("a", 1);
        s->SetString("b", "x");
        ASSERT_TRUE(s->Flush());
        // After the first flush "b" is in the file and "a" is there as a number, so the second
        // flush must remove one entry and change the kind of another.
        s->DeleteKey("b");
        s->SetString("a", "text now");
        s->SetInt("c", 3);
        ASSERT_TRUE(s->Flush());
        s->SetInt("closing", 4); // a normal close flushes what is pending
    }
    ASSERT_TRUE(fs::exists(file));
    auto s = OpenSqliteStore(file);
    EXPECT_EQ(s->GetString("a"), "text now");
    EXPECT_FALSE(s->HasKey("b"));
    EXPECT_EQ(s->GetInt("c"), 3);
    EXPECT_EQ(s->GetInt("closing"), 4);
}

// Runs writes in a child process that then dies without closing the store, as a crash would.
void CrashAfter(const std::function<void()>& work) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        work();
        // _exit runs no static destructors or exit handlers, and the child never returns into the
        // test run it was copied from.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal fails here; one that ended by itself with a code other than 0
    // fails at the next check.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

TEST(SqliteStore, ACrashLosesOnlyWhatWasNotFlushed) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> unflushed;
    };
    const Case cases[] = {
        {"nothing pending", [](KeyValueStore&) {}},
        {"overwrite and new key",
         [](KeyValueStore& s) {
             s.SetInt("score", 999);
             s.SetString("backdrop", "BG07");
             s.SetInt("unsaved", 1);
         }},
        {"delete key", [](KeyValueStore& s) { s.DeleteKey("score"); }},
        {"delete all", [](KeyValueStore& s) { s.DeleteAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path file = dir.path / "prefs.db";
        CrashAfter([&] {
            auto s = OpenSqliteStore(file);
            s->SetInt("score", 120);
            s->SetString("backdrop", "BG01");
            // A failed expectation in the child would not reach the parent's results, so the
            // failure travels as exit code 1, which CrashAfter checks.
            if (!s->Flush()) {
                _exit(1);
            }
            c.unflushed(*s);
            _exit(0); // no destructor runs, so nothing more is flushed
        });
        auto s = OpenSqliteStore(file);
        // The expected state is the same for each case: 120 and not 999, and still there after a
        // deletion that was never flushed.
        EXPECT_EQ(s->GetInt("score"), 120);
        EXPECT_EQ(s->GetString("backdrop"), "BG01");
        EXPECT_FALSE(s->HasKey("unsaved"));
    }
}

TEST(SqliteStore, AFailedFlushKeepsItsChangesForTheNextOne) {
    TempDir dir;
    fs::path file = dir.path / "prefs.db";
    LogCapture log;
    auto s = OpenSqliteStore(file);
    s->SetInt("a", 1);
    ASSERT_TRUE(s->Flush());

    // Another connection holding the write lock makes the commit fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock right away; a plain BEGIN would take none before its first
    // write, and the flush below could succeed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // One set and one deletion are pending, so both kinds of change must outlive the failed flush.
    s->SetInt("b", 2);
    s->DeleteKey("a");
    EXPECT_FALSE(s->Flush());
    EXPECT_TRUE(log.Contains("flush failed"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Nothing is set again in between, so this flush can only write what the failed one kept; the
    // reopened store then shows that it reached the file.
    EXPECT_TRUE(s->Flush());
    s.reset();
    s = OpenSqliteStore(file);
    EXPECT_EQ(s->GetInt("b"), 2);
    EXPECT_FALSE(s->HasKey("a"));
}

// Makes an SQLite file with the given statements, as another program might have left it.
std::string MakeDatabase(const fs::path& file, const char* sql) {
    // sqlite3_open creates a missing file and opens an existing one, so this helper can also edit
    // a store that is already there.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return ReadBytes(file);
}

TEST(SqliteStore, AnUnreadableFileIsMovedAsideUntouchedAndAFreshStoreStarts) {
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(42);
    std::string noise(4096, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    struct Case {
        const char* name;
        std::function<std::string(const fs::path&)> make; // writes the file, returns its bytes
    };
    const Case cases[] = {
        {"text file",
         [](const fs::path& f) {
             WriteBytes(f, "hint=1\nsound=0\n");
             return ReadBytes(f);
         }},
        {"random bytes",
         [&](const fs::path& f) {
             WriteBytes(f, noise);
             return ReadBytes(f);
         }},
        {"database header then garbage",
         [&](const fs::path& f) {
             // The explicit length of 16 keeps the zero byte that ends the header; without it the
             // string would stop after 15 characters.
             WriteBytes(f, std::string("SQLite format 3\0", 16) + noise);
             return ReadBytes(f);
         }},
        {"foreign tables",
         [](const fs::path& f) {
             return MakeDatabase(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores "
                                    "VALUES ('ann', 3);");
         }},
        {"our table name, other columns",
         [](const fs::path& f) {
             // The table name matches but the columns do not, so looking at the name alone would
             // wrongly accept this file.
             return MakeDatabase(f, "CREATE TABLE kv (k TEXT, v BLOB); INSERT INTO kv VALUES "
                                    "('hint', x'01');");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path file = dir.path / "prefs.db";
        std::string original = c.make(file);
        // Empty bytes would mean that the file was not made or not read, and the comparison with
        // the moved file would prove little.
        ASSERT_FALSE(original.empty());
        LogCapture log;
        auto s = OpenSqliteStore(file);
        EXPECT_TRUE(log.Contains("moved to"));
        // The text file and the last case both contain a "hint", so this also shows that nothing
        // is taken over from the old file.
        EXPECT_FALSE(s->HasKey("hint"));

        auto moved = FilesStartingWith(dir.path, "prefs.db.corrupt-");
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadBytes(moved[0]), original);

        s->SetInt("hint", 1);
        ASSERT_TRUE(s->Flush());
        s.reset();
        EXPECT_EQ(OpenSqliteStore(file)->GetInt("hint"), 1);
    }
}

TEST(SqliteStore, AnEmptyFileIsAnEmptyStoreNotACorruptOne) {
    TempDir dir;
    fs::path file = dir.path / "prefs.db";
    // SQLite itself treats a file of zero bytes as a database without tables, so there is nothing
    // to move aside.
    WriteBytes(file, "");
    auto s = OpenSqliteStore(file);
    EXPECT_TRUE(FilesStartingWith(dir.path, "prefs.db.corrupt-").empty());
    s->SetString("k", "v");
    ASSERT_TRUE(s->Flush());
    s.reset();
    EXPECT_EQ(OpenSqliteStore(file)->GetString("k"), "v");
}

TEST(SqliteStore, AnUnwritablePlaceKeepsItsChangesAndSaysWhy) {
    TempDir dir;
    WriteBytes(dir.path / "not-a-folder", "x");
    LogCapture log;
    // The parent is a plain file, so no folder can be made there; opening still returns a store
    // that works in memory and reports its problem.
    auto s = OpenSqliteStore(dir.path / "not-a-folder" / "prefs.db");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log.Contains("cannot write"));
    EXPECT_FALSE(s->WriteProblem().empty());
    s->SetInt("hint", 1);
    EXPECT_EQ(s->GetInt("hint"), 1);
    EXPECT_FALSE(s->Flush());
    EXPECT_EQ(s->GetInt("hint"), 1) << "kept for the next flush";
    EXPECT_EQ(ReadBytes(dir.path / "not-a-folder"), "x");
}

TEST(SqliteStore, AFolderInTheStoresPlaceIsMovedAsideWithWhatItHolds) {
    TempDir dir;
    fs::path file = dir.path / "prefs.db";
    fs::create_directories(file);
    WriteBytes(file / "inside.txt", "kept");
    LogCapture log;
    auto s = OpenSqliteStore(file);
    EXPECT_TRUE(log.Contains("moved to"));
    // Once the folder is out of the way the place is usable, so no write problem may remain.
    EXPECT_TRUE(s->WriteProblem().empty());
    s->SetInt("hint", 1);
    ASSERT_TRUE(s->Flush());
    s.reset();
    EXPECT_EQ(OpenSqliteStore(file)->GetInt("hint"), 1);
    auto moved = FilesStartingWith(dir.path, "prefs.db.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0] / "inside.txt"), "kept");
}

// A store file that holds what fill sets, flushed and closed.
void WriteStore(const fs::path& file, const std::function<void(KeyValueStore&)>& fill) {
    auto s = OpenSqliteStore(file);
    fill(*s);
    ASSERT_TRUE(s->Flush());
}

// After a checkpoint the database file alone holds every flushed change: losing the write-ahead
// log then loses nothing.
TEST(SqliteStore, ACheckpointPutsEveryFlushedChangeIntoTheDatabaseFile) {
    TempDir dir;
    fs::path file = dir.path / "prefs.db";
    auto s = OpenSqliteStore(file);
    s->SetString("saved", "game");
    ASSERT_TRUE(s->Flush());
    ASSERT_TRUE(s->Checkpoint());
    // Only the database file is copied, while the store is still open. Anything still waiting in
    // the write-ahead log would be missing from the copy.
    fs::copy_file(file, dir.path / "alone.db");
    EXPECT_EQ(OpenSqliteStore(dir.path / "alone.db")->GetString("saved"), "game");
}

TEST(SqliteStore, AStoreOpenedReadOnlyReadsTheFileAndNeverWritesIt) {
    TempDir dir;
    fs::path file = dir.path / "prefs.db";
    WriteStore(file, [](KeyValueStore& s) {
        s.SetInt("a", 1);
        s.SetInt("big", 5);
    });
    // A row that no 32-bit store wrote reads as absent, not as a clamped number.
    MakeDatabase(file, "UPDATE kv SET intValue = 99999999999 WHERE key = 'big'");
    // Taken after the edit above and before the read-only open, so a difference later can come
    // only from that store.
    const std::string bytes = ReadBytes(file);
    LogCapture log;
    auto s = OpenSqliteStore(file, StoreAccess::readOnly);
    EXPECT_EQ(s->GetInt("a"), 1);
    EXPECT_FALSE(s->HasKey("big"));
    EXPECT_TRUE(log.Contains("out of the 32-bit range"));
    s->SetInt("a", 2);
    EXPECT_FALSE(s->Flush());
    EXPECT_EQ(s->WriteProblem(), "opened read-only");
    // Closed before comparing, because a normal close flushes pending changes and the refused set
    // of "a" is still pending.
    s.reset();
    EXPECT_EQ(ReadBytes(file), bytes);
}

// The write-ahead log's place taken by a folder: the file can be read but not written. The store
// reads it, keeps its changes while it cannot write, and writes them once it can.
TEST(SqliteStore, AStoreThatCannotBeWrittenTriesAgainAtEveryFlush) {
    TempDir dir;
    fs::path file = dir.path / "prefs.db";
    WriteStore(file, [](KeyValueStore& s) { s.SetString("saved", "game"); });
    fs::create_directories(dir.path / "prefs.db-wal");
    LogCapture log;
    auto s = OpenSqliteStore(file);
    EXPECT_EQ(s->GetString("saved"), "game");
    EXPECT_FALSE(s->WriteProblem().empty());
    s->SetString("next", "save");
    EXPECT_FALSE(s->Flush());
    fs::remove(dir.path / "prefs.db-wal");
    // The same object is used without reopening, so the flush itself has to try the file again and
    // then write the kept change.
    EXPECT_TRUE(s->Flush());
    EXPECT_TRUE(s->WriteProblem().empty());
    s.reset();
    auto again = OpenSqliteStore(file);
    EXPECT_EQ(again->GetString("saved"), "game");
    EXPECT_EQ(again->GetString("next"), "save");
}

} // namespace
} // namespace eng
