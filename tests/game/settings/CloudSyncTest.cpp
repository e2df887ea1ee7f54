// Tests of the cloud bookkeeping over a fake service: pending keys, current values, back-off, merges.
#include "game/settings/CloudSync.h"

#include "game/settings/MyPlayerPrefs.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/settings/FakeHttp.h"

#include <nlohmann/json.hpp>

namespace game::test {
namespace {

// Drives a CloudSync over a FakeHttp that holds each request until the test answers it, so a test
// fixes the exact order of local changes, clock ticks and replies. The sync reads and writes the
// fixture's record through its Io callbacks and takes the time from the engine. The usual path is
// to open the sync, answer the read it sends, mark keys, tick, and then look at the update's body,
// the pending keys, the agreed base and the wait.
class CloudSyncTest : public GameTest {
  protected:
    CloudSyncTest() { client.SetTicket("t1", "P1"); }

    // The callbacks capture the fixture, so a sync must not outlive it. Two syncs made in one test
    // work on the same local record and the same clock.
    std::unique_ptr<CloudSync> MakeSync() {
        return std::make_unique<CloudSync>(
            client,
            CloudSync::Io{[this] { return local; }, [this](const CloudRecord& merged) { local = merged; },
                          [this] { return engine->Time().time; }});
    }
    // Runs frames of the game's clock, ticking the sync in each, as the manager does.
    void RunSeconds(CloudSync& sync, double seconds) {
        // Half a second is exact in binary, so the steps do not drift: 59 s is 118 frames and 1.5
        // s is 3.
        for (double t = 0; t < seconds; t += 0.5) {
            engine->Frame(0.5);
            sync.Tick();
        }
    }
    // The body of the oldest request as JSON; it must be an update.
    nlohmann::json NextUpdate() {
        // Only looks at the request, so the caller still has to answer it. These are EXPECTs
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(http.Pending(), 1u);
        EXPECT_EQ(http.Next().url, "http://cloud.test/cloud/data/update");
        return nlohmann::json::parse(http.Next().body)["data"];
    }
    static std::string Data(const nlohmann::json& data) { return nlohmann::json{{"data", data}}.dump(); }

    // Declared before the client, which is built from it, as members are initialised in order of
    // declaration.
    FakeHttp http;
    CloudClient client{http, "http://cloud.test"};
    CloudRecord local{{"cardFront", "1"}, {"allTimeCrown", "3"}};
};

TEST_F(CloudSyncTest, ChangesMadeBeforeTheConnectionGoUpWithTheirCurrentValuesOnceItOpens) {
    auto sync = MakeSync();
    sync->MarkChanged({"cardFront"});
    RunSeconds(*sync, 2);
    EXPECT_EQ(http.Pending(), 0u) << "nothing goes out while the connection is closed";
    // The value changes after the key was marked, so an update with "4" shows that the pending set
    // holds keys and not the values they had.
    local["cardFront"] = "4";

    sync->Opened(true);
    ASSERT_EQ(http.Next().url, "http://cloud.test/cloud/data/get");
    // The cloud still says "1", but the key is pending, so the local "4" wins and goes up on the
    // revision read, 2. The crown is equal on both sides and stays out of the update.
    http.Answer(200, Data({{"cardFront", {{"value", "1"}, {"revision", 2}}},
                           {"allTimeCrown", {{"value", "3"}, {"revision", 1}}}}));
    const nlohmann::json sent = NextUpdate();
    EXPECT_EQ(sent, (nlohmann::json{{"cardFront", {{"value", "4"}, {"revision", 2}}}}));
    http.Answer(200, Data({{"cardFront", {{"revision", 3}}}}));
    EXPECT_TRUE(sync->Pending().empty());
    // The answer carried only a revision, so the base pairs the value that was sent, "4", with the
    // new revision, 3.
    EXPECT_EQ(sync->Base().at("cardFront"), (CloudEntry{"4", 3}));
}

TEST_F(CloudSyncTest, FailuresBackOffDoublingUpToALimitAndTheRetrySendsTheValuesOfItsMoment) {
    auto sync = MakeSync();
    sync->Opened(false);
    http.Answer(200, Data(nlohmann::json::object()));
    sync->MarkChanged({"cardFront"});
    sync->Tick();
    http.Answer(500, R"({"error":"store_failed","message":"disk"})");
    // Waits of 60, 120, 240, 480, 900, 900 s: each retry comes only once its wait has run.
    for (double expectedWait : {60.0, 120.0, 240.0, 480.0, 900.0, 900.0}) {
        // Stopping 1 s short and then running 1.5 s brackets the wait: for 60 s there is no
        // request at 59 s and one by 60.5 s. The fifth wait would double to 960 s and is held at
        // 900.
        RunSeconds(*sync, expectedWait - 1);
        ASSERT_EQ(http.Pending(), 0u) << "retried before the wait of " << expectedWait << " s ran";
        local["cardFront"] = std::to_string(static_cast<int>(expectedWait) % 5);
        RunSeconds(*sync, 1.5);
        ASSERT_EQ(http.Pending(), 1u) << "no retry after " << expectedWait << " s";
        EXPECT_EQ(NextUpdate()["cardFront"]["value"], local["cardFront"]);
        // No answer at all feeds the same back-off as the status 500 above.
        http.Unreachable();
    }
    RunSeconds(*sync, 900);
    http.Answer(200, Data({{"cardFront", {{"revision", 1}}}}));
    EXPECT_EQ(sync->Wait(), CloudSync::FIRST_WAIT) << "a success resets the wait";
    EXPECT_TRUE(sync->Pending().empty());
}

TEST_F(CloudSyncTest, AKeyChangedWhileItsUpdateIsOutStaysPending) {
    auto sync = MakeSync();
    sync->Opened(false);
    http.Answer(200, Data(nlohmann::json::object()));
    sync->MarkChanged({"cardFront", "allTimeCrown"});
    sync->Tick();
    // Nobody marks the key again here. It stays pending because the value sent, "1", no longer
    // equals the current one.
    local["cardFront"] = "2";
    http.Answer(200, Data({{"cardFront", {{"revision", 1}}}, {"allTimeCrown", {{"revision", 1}}}}));
    EXPECT_EQ(sync->Pending(), (std::set<std::string>{"cardFront"}));
    sync->Tick();
    EXPECT_EQ(NextUpdate(), (nlohmann::json{{"cardFront", {{"value", "2"}, {"revision", 1}}}}));
}

TEST_F(CloudSyncTest, AStaleRefusalReadsMergesAndSendsWithTheRevisionsJustRead) {
    auto sync = MakeSync();
    sync->Opened(false);
    http.Answer(200, Data({{"allTimeCrown", {{"value", "3"}, {"revision", 1}}}}));
    // The agreed value is the base of a three-way merge: from 3, one crown won here gives 4 and
    // two elsewhere give 5, so the result is 3 + 1 + 2 = 6.
    sync->Agree({{"allTimeCrown", {"3", 1}}});
    local["allTimeCrown"] = "4"; // one crown won here
    sync->MarkChanged({"allTimeCrown"});
    sync->Tick();
    http.Answer(
        409,
        R"({"error":"stale_revision","message":"stale","current":{"allTimeCrown":{"value":"5","revision":2}}})");
    // A stale refusal leads straight to a new read, with no tick or wait between, although the
    // refusal itself carried current values.
    ASSERT_EQ(http.Next().url, "http://cloud.test/cloud/data/get");
    http.Answer(200, Data({{"allTimeCrown", {{"value", "5"}, {"revision", 2}}}, // two won elsewhere
                           {"cardFront", {{"value", "1"}, {"revision", 1}}}}));
    EXPECT_EQ(local["allTimeCrown"], "6") << "the merge keeps the crowns of both devices";
    EXPECT_EQ(NextUpdate(), (nlohmann::json{{"allTimeCrown", {{"value", "6"}, {"revision", 2}}}}));
}

TEST_F(CloudSyncTest, PendingKeysAndTheBaseOutliveTheRunAndGoWithForget) {
    {
        // The inner scope destroys the first sync, so the next one can know the key and the base
        // only from what was stored.
        auto sync = MakeSync();
        sync->Agree({{"cardFront", {"1", 7}}});
        sync->MarkChanged({"cardFront"});
    }
    auto next = MakeSync();
    EXPECT_EQ(next->Pending(), (std::set<std::string>{"cardFront"}));
    EXPECT_EQ(next->Base().at("cardFront"), (CloudEntry{"1", 7}));
    next->Forget();
    EXPECT_FALSE(MyPlayerPrefs::HasKey(CloudSync::PENDING_KEY));
    EXPECT_FALSE(MyPlayerPrefs::HasKey(CloudSync::SYNCED_KEY));
    EXPECT_TRUE(MakeSync()->Pending().empty());
}

TEST_F(CloudSyncTest, AFailedReadChangesNothingAndABadUpdateAnswerCountsAsAFailure) {
    auto sync = MakeSync();
    sync->MarkChanged({"cardFront"});
    local["cardFront"] = "3";
    sync->Opened(true);
    // The value is a number where a string is expected, so the whole read counts as failed despite
    // its status 200, and no update follows it.
    http.Answer(200, R"({"data":{"cardFront":{"value":1,"revision":1}}})");
    EXPECT_EQ(local["cardFront"], "3");
    EXPECT_EQ(http.Pending(), 0u);
    RunSeconds(*sync, 61);
    NextUpdate();
    // An array in place of the object of keys confirms nothing, so the key has to stay pending.
    http.Answer(200, R"({"data":[]})");
    EXPECT_EQ(sync->Pending(), (std::set<std::string>{"cardFront"}));
    EXPECT_EQ(sync->Wait(), 4 * CloudSync::FIRST_WAIT)
        << "the failed read and the failed update each doubled it";
}

} // namespace
} // namespace game::test
