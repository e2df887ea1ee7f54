// The SQLite store on its own: expiry to the second, purging, replayed codes, rollback, two connections.
#include "cloud/SqliteCloudStore.h"

#include "tests/cloud/CloudTestClient.h"

#include <gtest/gtest.h>

#include <thread>

namespace cloud {
namespace {

// Drives the store through transactions on a real database file in a scratch folder. A test builds
// the fixture, which commits one account and one player, and then passes lambdas to Transact,
// usually one to set up state and a later one to read back what was committed. The current time is
// an argument to the calls that deal with expiry, so the tests step through seconds around this
// fixed instant without waiting. Codes, tokens and tickets form a chain by name: a token names the
// code it came from, and a ticket names its token.
constexpr std::int64_t NOW = 1'800'000'000;

// A store with one account and its player, and the ids of both.
struct Fixture {
    // The zero in Account stands in for an id not known yet; the real one is read back through
    // AccountByName and then used to add the player. The database is named s.db because the
    // two-connection test opens the same path again.
    explicit Fixture(const std::filesystem::path& folder) : store((folder / "s.db").string()) {
        store.Transact([&](StoreTransaction& tx) {
            EXPECT_TRUE(tx.AddAccount(Account{0, "pub-1", "oli", "hash", "", ""}, ""));
            accountId = tx.AccountByName("oli")->id;
            playerId = tx.AddPlayer(accountId, "player-1").id;
        });
    }
    SqliteCloudStore store;
    std::int64_t accountId = 0;
    std::int64_t playerId = 0;
};

// The leading zero is a placeholder account id. Tests copy the grant and put in the fixture's
// accountId before adding a code.
const CodeGrant GRANT{0, "klondike", "http://127.0.0.1:1/", "challenge", "public_profile"};

TEST(SqliteCloudStoreTest, SecretsExpireAtTheirSecondAndArePurged) {
    test::ScratchFolder folder;
    Fixture f(folder.path);
    CodeGrant grant = GRANT;
    grant.accountId = f.accountId;
    f.store.Transact([&](StoreTransaction& tx) {
        tx.AddCode("code", grant, NOW + 60);
        // This code's expiry equals the time it is tried at below, so it is already dead at NOW.
        tx.AddCode("old code", grant, NOW);
        tx.AddToken("token", TokenGrant{f.accountId, "public_profile"}, NOW + 10, "code");
        tx.AddTicket("ticket", f.playerId, NOW + 10, "token");
    });
    // Expiry is exclusive: something that ends at NOW + 10 is still found at NOW + 9 and gone at
    // NOW + 10 itself. Likewise the code ending at NOW + 60 can be spent at NOW + 59.
    f.store.Transact([&](StoreTransaction& tx) {
        EXPECT_TRUE(tx.FindToken("token", NOW + 9));
        EXPECT_FALSE(tx.FindToken("token", NOW + 10));
        EXPECT_TRUE(tx.PlayerOfTicket("ticket", NOW + 9));
        EXPECT_FALSE(tx.PlayerOfTicket("ticket", NOW + 10));
        EXPECT_FALSE(tx.SpendCode("old code", NOW));
        EXPECT_TRUE(tx.SpendCode("code", NOW + 59));
    });
    int gone = 0;
    // At NOW + 9 only the expiry at NOW has been reached; the token and ticket have one second
    // left.
    f.store.Transact([&](StoreTransaction& tx) { gone = tx.PurgeExpired(NOW + 9); });
    EXPECT_EQ(gone, 1); // the old code
    // The code spent above is still counted here, so spending leaves it stored until it expires.
    // Its expiry equals the purge time, which shows that purging uses the same boundary as the
    // lookups.
    f.store.Transact([&](StoreTransaction& tx) { gone = tx.PurgeExpired(NOW + 60); });
    EXPECT_EQ(gone, 3); // the code, the token and the ticket
    // These lookups use NOW, a time at which the token and ticket had not expired, so a miss can
    // only mean that they were deleted.
    f.store.Transact([&](StoreTransaction& tx) {
        EXPECT_FALSE(tx.FindToken("token", NOW));
        EXPECT_FALSE(tx.PlayerOfTicket("ticket", NOW));
        EXPECT_FALSE(tx.SpendCode("code", NOW));
    });
}

TEST(SqliteCloudStoreTest, ASecondTryOfACodeRevokesWhatTheFirstGot) {
    test::ScratchFolder folder;
    Fixture f(folder.path);
    CodeGrant grant = GRANT;
    grant.accountId = f.accountId;
    f.store.Transact([&](StoreTransaction& tx) {
        tx.AddCode("code", grant, NOW + 60);
        tx.AddCode("other code", grant, NOW + 60);
        auto spent = tx.SpendCode("code", NOW);
        // A failed ASSERT returns from the lambda only, which is enough to keep the lines below
        // from reading through an empty result.
        ASSERT_TRUE(spent);
        EXPECT_EQ(spent->redirectUri, GRANT.redirectUri);
        EXPECT_EQ(spent->challenge, GRANT.challenge);
        tx.AddToken("token", TokenGrant{f.accountId, "public_profile"}, NOW + 100, "code");
        tx.AddTicket("ticket", f.playerId, NOW + 100, "token");
        // A second chain of code, token and ticket for the same account and player, so that
        // revoking by account instead of by code would show up below.
        ASSERT_TRUE(tx.SpendCode("other code", NOW));
        tx.AddToken("other token", TokenGrant{f.accountId, "public_profile"}, NOW + 100, "other code");
        tx.AddTicket("other ticket", f.playerId, NOW + 100, "other token");
    });
    f.store.Transact([&](StoreTransaction& tx) {
        // The code has 59 seconds left, so it is refused for having been spent. This call must
        // come before the lookups, since it is what removes the token and ticket; both would
        // otherwise last until NOW + 100.
        EXPECT_FALSE(tx.SpendCode("code", NOW + 1));
        EXPECT_FALSE(tx.FindToken("token", NOW + 1));
        EXPECT_FALSE(tx.PlayerOfTicket("ticket", NOW + 1));
        // The same account's other sign-in is untouched.
        EXPECT_TRUE(tx.FindToken("other token", NOW + 1));
        EXPECT_TRUE(tx.PlayerOfTicket("other ticket", NOW + 1));
    });
}

TEST(SqliteCloudStoreTest, AThrowingTransactionLeavesNothing) {
    test::ScratchFolder folder;
    Fixture f(folder.path);
    // Transact must undo the write and also let the exception through to its caller.
    EXPECT_THROW(f.store.Transact([&](StoreTransaction& tx) {
        tx.WriteValue(f.playerId, "a", StoredValue{"1", 1});
        throw std::runtime_error("half-way");
    }),
                 std::runtime_error);
    f.store.Transact([&](StoreTransaction& tx) {
        // The same store object goes on working after the rollback, and the value written before
        // the throw is not there.
        EXPECT_TRUE(tx.ReadData(f.playerId).empty());
        EXPECT_FALSE(tx.AddAccount(Account{0, "pub-2", "oli", "hash", "", ""}, ""));   // the name is taken
        EXPECT_FALSE(tx.AddAccount(Account{0, "pub-1", "other", "hash", "", ""}, "")); // so is the public id
        // Both refused accounts came back as false, not as exceptions, and the transaction stays
        // usable: these writes are committed with it. The second write to the same key replaces
        // the first, so one entry with revision 2 is left.
        tx.WriteValue(f.playerId, "a", StoredValue{"2", 1});
        tx.WriteValue(f.playerId, "a", StoredValue{"3", 2});
    });
    f.store.Transact([&](StoreTransaction& tx) {
        UserData data = tx.ReadData(f.playerId);
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data["a"].value, "3");
        EXPECT_EQ(data["a"].revision, 2);
    });
}

// Another process on the same file (add-account while the service runs) waits for the lock
// instead of failing.
TEST(SqliteCloudStoreTest, ASecondConnectionWaitsForTheFirst) {
    test::ScratchFolder folder;
    Fixture f(folder.path);
    SqliteCloudStore other((folder.path / "s.db").string());
    // Set by the holder thread once it has written inside its transaction. Waiting for it makes
    // sure that the other connection starts second.
    std::atomic<bool> inside = false;
    std::thread holder([&] {
        f.store.Transact([&](StoreTransaction& tx) {
            tx.WriteValue(f.playerId, "first", StoredValue{"1", 1});
            inside = true;
            // Keeps the transaction open long enough for the other connection to run into it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
    });
    while (!inside) {
        std::this_thread::yield();
    }
    EXPECT_NO_THROW(other.Transact([&](StoreTransaction& tx) {
        // The first transaction committed before this one began.
        EXPECT_EQ(tx.KeyCount(f.playerId), 1);
        tx.WriteValue(f.playerId, "second", StoredValue{"2", 1});
    }));
    // Joined before the store is used again here, and before the thread object is destroyed, which
    // would end the program if it were still joinable.
    holder.join();
    f.store.Transact([&](StoreTransaction& tx) { EXPECT_EQ(tx.KeyCount(f.playerId), 2); });
}

} // namespace
} // namespace cloud
