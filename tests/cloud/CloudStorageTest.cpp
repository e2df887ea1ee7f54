// What the service leaves on disk: no secret in the clear, and every answered update kept through
// a kill.
#include "tests/cloud/CloudTestClient.h"

#include "cloud/Crypto.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace cloud::test {
namespace {

using nlohmann::json;
using testsupport::CloudService;

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every cell of every table, as text, one after another.
std::string EveryCell(const std::filesystem::path& db) {
    sqlite3* handle = nullptr;
    std::string all;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        ADD_FAILURE() << "cannot open " << db;
        return all;
    }
    std::vector<std::string> tables;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    for (const auto& table : tables) {
        sqlite3_prepare_v2(handle, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const void* blob = sqlite3_column_blob(stmt, i);
                all.append(static_cast<const char*>(blob ? blob : ""),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
                all += '\n';
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return all;
}

TEST(CloudStorageTest, NoSecretIsStoredOrLoggedInTheClear) {
    ScratchFolder folder;
    CloudService service(folder.path);
    const std::string password = "Password-In-Clear-7731";
    ASSERT_TRUE(service.AddAccount("lea", password));
    httplib::Client client(service.Url());
    std::string code = SignInCode(client, "lea", password);
    ASSERT_FALSE(code.empty());
    auto exchanged = ExchangeCode(client, code);
    ASSERT_TRUE(exchanged);
    std::string token = json::parse(exchanged->body)["access_token"];
    Session session = Login(client, token);
    ASSERT_FALSE(session.ticket.empty());
    // A second code, left unspent, so one is in the database when it is searched.
    std::string unspent = SignInCode(client, "lea", password);
    ASSERT_FALSE(unspent.empty());

    std::string live = FileBytes(folder.path / "cloud.db") + FileBytes(folder.path / "cloud.db-wal");
    service.Stop();
    std::string cells = EveryCell(folder.path / "cloud.db");
    std::string log = FileBytes(folder.path / "cloud.log");
    // The rows are there, under their digests: the search is looking at the right place.
    ASSERT_NE(cells.find(Sha256Hex(token)), std::string::npos);
    ASSERT_NE(cells.find(Sha256Hex(session.ticket)), std::string::npos);
    ASSERT_NE(cells.find(Sha256Hex(unspent)), std::string::npos);
    ASSERT_NE(log.find("POST /oauth/token 200"), std::string::npos);

    const std::pair<const char*, std::string> secrets[] = {
        {"password", password}, {"token", token},          {"ticket", session.ticket},
        {"code", code},         {"unspent code", unspent}, {"verifier", VERIFIER}};
    for (const auto& [name, secret] : secrets) {
        EXPECT_EQ(live.find(secret), std::string::npos) << name << " in the database file";
        EXPECT_EQ(cells.find(secret), std::string::npos) << name << " in a table";
        EXPECT_EQ(log.find(secret), std::string::npos) << name << " in the log";
    }
}

TEST(CloudStorageTest, AKillMidLoadLosesNoAnsweredUpdate) {
    ScratchFolder folder;
    CloudService service(folder.path);
    Session session = NewPlayer(service, "max");
    ASSERT_FALSE(session.ticket.empty());

    constexpr int WRITERS = 4;
    std::vector<int> answered(WRITERS, 0); // the last revision each writer had a 200 for
    std::atomic<int> total = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < WRITERS; ++w) {
        writers.emplace_back([&, w] {
            httplib::Client client(service.Url());
            std::string key = "key" + std::to_string(w);
            for (int revision = 0;; ++revision) {
                int status = 0;
                json data = {{key, Entry("value " + std::to_string(revision + 1), revision)}};
                PostJson(client, "/cloud/data/update", {{"playerId", session.playerId}, {"data", data}},
                         session.ticket, status);
                if (status != 200) {
                    return; // the service is gone
                }
                answered[w] = revision + 1;
                ++total;
            }
        });
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (total < 200 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    service.Kill();
    for (auto& t : writers) {
        t.join();
    }
    ASSERT_GE(total, 200);

    ASSERT_TRUE(service.Restart());
    httplib::Client client(service.Url());
    int status = 0;
    json got = PostJson(client, "/cloud/data/get", {{"playerId", session.playerId}}, session.ticket, status);
    ASSERT_EQ(status, 200) << got.dump();
    for (int w = 0; w < WRITERS; ++w) {
        SCOPED_TRACE(w);
        const json& entry = got["data"]["key" + std::to_string(w)];
        ASSERT_TRUE(entry.is_object());
        int revision = entry["revision"];
        // The update in flight at the kill may have landed without its answer; nothing answered
        // may be missing.
        EXPECT_TRUE(revision == answered[w] || revision == answered[w] + 1)
            << "kept " << revision << ", answered " << answered[w];
        EXPECT_EQ(entry["value"], "value " + std::to_string(revision));
    }
}

} // namespace
} // namespace cloud::test
