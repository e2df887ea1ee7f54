// The cloud back-end over loopback: login, per-key revisions, all-or-nothing updates, limits, and
// one player kept out of another's data.
#include "tests/cloud/CloudTestClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace cloud::test {
namespace {

using nlohmann::json;
using testsupport::CloudService;

// Drives a running service through its HTTP interface and compares both the status codes and the
// data stored afterwards. Each test starts its own service on a scratch folder, obtains a session
// (a ticket and a player id), and then writes through Update and reads back through GetData. A
// write names, for every key, the revision the writer last saw, with 0 for a key never seen; the
// tests rest on that number to tell current writes from stale ones. Most refusals are checked
// twice, by the answer and by reading the data again.
json GetData(httplib::Client& client, const Session& s) {
    int status = 0;
    json body = PostJson(client, "/cloud/data/get", {{"playerId", s.playerId}}, s.ticket, status);
    EXPECT_EQ(status, 200) << body.dump();
    return body.value("data", json::object());
}

// Leaves the status to the caller, unlike GetData, because many updates here are meant to be
// refused.
json Update(httplib::Client& client, const Session& s, const json& data, int& status) {
    return PostJson(client, "/cloud/data/update", {{"playerId", s.playerId}, {"data", data}}, s.ticket,
                    status);
}

TEST(CloudDataTest, LoginCreatesThePlayerOnceAndOnlyWhenAsked) {
    ScratchFolder folder;
    CloudService service(folder.path);
    ASSERT_TRUE(service.AddAccount("fay", "pw"));
    httplib::Client client(service.Url());
    std::string token = SignIn(client, "fay", "pw");
    ASSERT_FALSE(token.empty());

    int status = 0;
    // Without createAccount a valid token is not enough. That this call also creates nothing is
    // shown by the next login, which still reports the player as new.
    json refused = PostJson(client, "/cloud/login", {{"accessToken", token}}, "", status);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(refused["error"], "unknown_player");

    json first =
        PostJson(client, "/cloud/login", {{"accessToken", token}, {"createAccount", true}}, "", status);
    ASSERT_EQ(status, 200);
    EXPECT_TRUE(first["newlyCreated"].get<bool>());
    json again =
        PostJson(client, "/cloud/login", {{"accessToken", token}, {"createAccount", true}}, "", status);
    ASSERT_EQ(status, 200);
    EXPECT_FALSE(again["newlyCreated"].get<bool>());
    EXPECT_EQ(again["playerId"], first["playerId"]);
    // A second login keeps the player but issues another ticket. The read below uses the first
    // one, so an earlier ticket must go on working after a later login.
    EXPECT_NE(again["ticket"], first["ticket"]);
    EXPECT_EQ(GetData(client, {first["ticket"], first["playerId"]}), json::object());

    // An altered token is refused as such, even though createAccount is set.
    PostJson(client, "/cloud/login", {{"accessToken", token + "x"}, {"createAccount", true}}, "", status);
    EXPECT_EQ(status, 401);
}

TEST(CloudDataTest, RevisionsCountEachWriteAndAStaleUpdateWritesNothing) {
    ScratchFolder folder;
    CloudService service(folder.path);
    Session s = NewPlayer(service, "gil");
    ASSERT_FALSE(s.ticket.empty());
    httplib::Client client(service.Url());

    int status = 0;
    json answer =
        Update(client, s, {{"theme", Entry("green", 0)}, {"stats", Entry("{\"won\":1}", 0)}}, status);
    ASSERT_EQ(status, 200) << answer.dump();
    // The answer to a successful update gives the new revisions only, without the values. Both
    // keys were sent at 0 and now stand at 1.
    EXPECT_EQ(answer["data"], json({{"theme", {{"revision", 1}}}, {"stats", {{"revision", 1}}}}));
    answer = Update(client, s, {{"stats", Entry("{\"won\":2}", 1)}}, status);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(answer["data"]["stats"]["revision"], 2);

    // theme is current, stats was seen at 1 but is at 2, daily is new: nothing of it may land.
    answer = Update(
        client, s, {{"theme", Entry("red", 1)}, {"stats", Entry("{\"won\":0}", 1)}, {"daily", Entry("x", 0)}},
        status);
    EXPECT_EQ(status, 409);
    EXPECT_EQ(answer["error"], "stale_revision");
    // The refusal carries value and revision of the requested keys that exist, including theme,
    // which was not stale. The key daily is absent because nothing is stored under it.
    EXPECT_EQ(answer["current"], json({{"theme", Entry("green", 1)}, {"stats", Entry("{\"won\":2}", 2)}}));

    // A key that exists cannot be written as if never seen.
    answer = Update(client, s, {{"theme", Entry("blue", 0)}}, status);
    EXPECT_EQ(status, 409);

    // Theme still being green at 1 shows that its own valid revision did not let it through alone.
    EXPECT_EQ(GetData(client, s), json({{"theme", Entry("green", 1)}, {"stats", Entry("{\"won\":2}", 2)}}));
}

// Devices racing on the same key: of writers that all saw the same revision, exactly one lands,
// and nothing else of the others' requests does.
TEST(CloudDataTest, OfRacingWritersOnOneRevisionExactlyOneWins) {
    ScratchFolder folder;
    CloudService service(folder.path);
    Session s = NewPlayer(service, "ivy");
    ASSERT_FALSE(s.ticket.empty());
    constexpr int WRITERS = 8;
    constexpr int ROUNDS = 10;
    // Gives every writer a key nobody else uses, such as "r3w5", so that a partly applied request
    // of a loser would leave a trace.
    auto ownKey = [](int round, int writer) {
        return "r" + std::to_string(round) + "w" + std::to_string(writer);
    };
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        // Each thread writes only its own element and the vector is not resized while they run, so
        // no lock is needed; the joins come before the first read.
        std::vector<int> statuses(WRITERS, 0);
        std::vector<std::thread> writers;
        std::atomic<int> ready = 0;
        for (int w = 0; w < WRITERS; ++w) {
            writers.emplace_back([&, w] {
                httplib::Client client(service.Url());
                // The round number doubles as the expected revision, since each round lands
                // exactly one write on stats: in round 3 all writers send 3 and the key ends at 4.
                // In round 0 the key does not exist yet.
                json data = {{"stats", Entry("writer " + std::to_string(w), round)},
                             {ownKey(round, w), Entry("", 0)}};
                // Holds each thread until all eight have their client and data ready, so the
                // requests leave close together instead of in the order the threads were started.
                ++ready;
                while (ready < WRITERS) {
                    std::this_thread::yield();
                }
                Update(client, s, data, statuses[w]);
            });
        }
        for (auto& t : writers) {
            t.join();
        }
        // Has to stop the test on failure: the search for the winner below needs a 200 to find,
        // and the next round counts on the revision having risen by one.
        ASSERT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), WRITERS - 1);
        int winner = static_cast<int>(std::find(statuses.begin(), statuses.end(), 200) - statuses.begin());
        httplib::Client client(service.Url());
        json data = GetData(client, s);
        EXPECT_EQ(data["stats"], Entry("writer " + std::to_string(winner), round + 1));
        for (int w = 0; w < WRITERS; ++w) {
            // The winner's own key must be there and the others' must not, which ties each
            // request's two keys together.
            EXPECT_EQ(data.contains(ownKey(round, w)), w == winner) << ownKey(round, w);
        }
    }
}

TEST(CloudDataTest, LimitsRefuseTheWholeRequest) {
    ScratchFolder folder;
    CloudService service(folder.path);
    Session s = NewPlayer(service, "hal");
    ASSERT_FALSE(s.ticket.empty());
    httplib::Client client(service.Url());

    json existing = json::object();
    // Fills the player up to one key below the limit of 200, so that one more fits and two do not.
    for (int i = 0; i < 199; ++i) {
        existing["k" + std::to_string(i)] = Entry("v", 0);
    }
    int status = 0;
    Update(client, s, existing, status);
    ASSERT_EQ(status, 200);
    const json before = GetData(client, s);

    // Adds a valid new key to a bad request. If the service stored the good part before refusing,
    // the comparison with the earlier data would show it.
    auto withGoodKey = [](json data) {
        data["fresh"] = Entry("ok", 0);
        return data;
    };
    json many = json::object();
    for (int i = 0; i < 201; ++i) {
        many["m" + std::to_string(i)] = Entry("v", 0);
    }
    struct Case {
        const char* name;
        json data;
        int status;
        const char* error;
    };
    // On top of the 199 stored keys, a bad key plus "fresh" would also make 201, so the expected
    // codes fix an order too: faults of a single key or value are reported before the key count.
    // The last row holds 2 x 130 KiB = 260 KiB, and although each value alone is over 16 KiB, the
    // body size is what gets reported.
    const std::vector<Case> cases{
        {"a 200th and 201st key", withGoodKey({{"another", Entry("v", 0)}}), 400, "too_many_keys"},
        {"201 keys in one request", many, 400, "too_many_keys"},
        {"empty key", withGoodKey({{"", Entry("v", 0)}}), 400, "bad_key"},
        {"key of 65 characters", withGoodKey({{std::string(65, 'a'), Entry("v", 0)}}), 400, "bad_key"},
        {"key with a slash", withGoodKey({{"a/b", Entry("v", 0)}}), 400, "bad_key"},
        {"key with a space", withGoodKey({{"a b", Entry("v", 0)}}), 400, "bad_key"},
        {"value one byte too long", withGoodKey({{"big", Entry(std::string(16 * 1024 + 1, 'x'), 0)}}), 400,
         "value_too_large"},
        {"value not text", withGoodKey({{"n", {{"value", 5}, {"revision", 0}}}}), 400, "bad_request"},
        {"negative revision", withGoodKey({{"n", Entry("v", -1)}}), 400, "bad_request"},
        {"body beyond 256 KiB",
         withGoodKey(
             {{"a", Entry(std::string(130 * 1024, 'x'), 0)}, {"b", Entry(std::string(130 * 1024, 'x'), 0)}}),
         413, "body_too_large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json answer = Update(client, s, c.data, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(answer.value("error", ""), c.error);
        EXPECT_TRUE(GetData(client, s) == before) << "the refused request wrote something";
    }

    // The edges themselves are allowed: a 64-character key holding 16 KiB as the 200th key. The
    // 201st is not.
    Update(client, s, {{std::string(64, 'Z'), Entry(std::string(16 * 1024, 'x'), 0)}}, status);
    EXPECT_EQ(status, 200);
    json answer = Update(client, s, {{"last", Entry("v", 0)}}, status);
    EXPECT_EQ(status, 400);
    EXPECT_EQ(answer.value("error", ""), "too_many_keys");
}

TEST(CloudDataTest, APlayerCannotTouchAnotherPlayersData) {
    ScratchFolder folder;
    CloudService service(folder.path);
    Session ida = NewPlayer(service, "ida");
    Session jon = NewPlayer(service, "jon");
    ASSERT_FALSE(ida.ticket.empty());
    ASSERT_FALSE(jon.ticket.empty());
    httplib::Client client(service.Url());
    int status = 0;
    Update(client, jon, {{"theme", Entry("jon's", 0)}}, status);
    ASSERT_EQ(status, 200);

    struct Case {
        const char* name;
        std::string ticket;
        std::string playerId;
        int status;
    };
    // A valid ticket used for another player's id gives 403, while a missing or unknown ticket
    // gives 401 whatever the id.
    const std::vector<Case> cases{
        {"ida's ticket, jon's id", ida.ticket, jon.playerId, 403},
        {"no ticket", "", jon.playerId, 401},
        {"made-up ticket", "x" + jon.ticket, jon.playerId, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json got = PostJson(client, "/cloud/data/get", {{"playerId", c.playerId}}, c.ticket, status);
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(got.contains("data"));
        // Sends revision 1, which is the current one, so the update is not stale and the ticket
        // check alone stands between it and the stored value.
        PostJson(client, "/cloud/data/update",
                 {{"playerId", c.playerId}, {"data", {{"theme", Entry("ida's", 1)}}}}, c.ticket, status);
        EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(GetData(client, jon), json({{"theme", Entry("jon's", 1)}}));
    // The ticket's owner must have gained nothing either, which rules out a refused update being
    // stored under the sender instead.
    EXPECT_EQ(GetData(client, ida), json::object());
}

} // namespace
} // namespace cloud::test
