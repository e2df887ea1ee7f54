// Tests of the sign-in's steps over a fake service: the first connection, the choice, failures, sign-out.
#include "game/settings/FBManager.h"

#include "game/daily/DataDaily.h"
#include "game/screens/Messenger.h"
#include "game/settings/CloudSync.h"
#include "game/settings/DataManager.h"
#include "game/settings/FBSdk.h"
#include "game/settings/GameSetting.h"
#include "game/settings/JsonRecord.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/settings/SignIn.h"
#include "game/stats/TotalStats.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/settings/FakeHttp.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Plays the sign-in from the browser's result to the first upload, with a fake service whose
// answers the test gives one at a time. A result with a token sends the cloud login and the
// profile request; after these come the picture and the read of the player's data. That read
// decides the rest: an empty record settles the first connection at once, while an existing one
// waits for the player to take the cloud's data or keep the local data. Only then does the player
// count as signed in, and the sync uploads what the cloud lacks. Hooks stand in for the screens,
// and the tests watch them together with the broadcasts, the stored keys and the waiting requests.
constexpr const char* TOKEN = "tok-7f3a";
// The eight signature bytes are what gets a picture accepted; the text behind them need not
// decode.
const std::string PNG = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// A month's record has 31 scores, whatever the month, with day d at index d - 1 and 0 for a day
// without a score: Month({{1, 640}}) is 640 and thirty zeros. The day is used as an index
// unchecked, so it must be 1 to 31.
std::string Month(std::initializer_list<std::pair<int, int>> days) {
    std::vector<int> scores(31, 0);
    for (auto [day, score] : days) {
        scores[day - 1] = score;
    }
    return WriteJsonRecord(scores);
}

class FBManagerTest : public GameTest {
  protected:
    FBManagerTest() {
        // The data folder and the service's address are set before the manager is fetched, so both
        // are in place whenever it reads them.
        dataDir = fs::path(testing::TempDir()) / ("fbmanager-" + std::to_string(::getpid()));
        fs::create_directories(dataDir / "Head");
        engine->Device().persistentDataPath = dataDir;
        MyPlayerPrefs::SaveString("CloudUrl", "http://127.0.0.1:9/");
        fb = FBManager::Instance();
        fb->UseHttp(&http);
        // The hooks record calls instead of opening screens, so a test can count the dialogs and
        // read the message keys.
        fb->hooks.showDataChoice = [this](const CloudRecord& r) { choices.push_back(r); };
        fb->hooks.showNewCardFront = [this] { ++newCardFronts; };
        fb->hooks.showMessage = [this](const std::string& key) { messages.push_back(key); };
        fb->hooks.signInScreensUp = [this](bool up) { screensUp = up; };
        // The log may already hold earlier messages. Remembering its length lets Broadcasts()
        // report only what this test sent.
        sentBefore = Messenger::SentLog().size();
    }
    ~FBManagerTest() override {
        // The overload with an error code does not throw, and a throw out of a destructor would
        // end the test program.
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    std::vector<std::string> Broadcasts() const {
        std::vector<std::string> names;
        for (std::size_t i = sentBefore; i < Messenger::SentLog().size(); ++i) {
            names.push_back(Messenger::SentLog()[i].eventType);
        }
        return names;
    }
    // A browser sign-in that came back with a token; the cloud login and the profile then go out.
    void SignedInWithBrowser() {
        // Set by hand so that a later false proves that the hook was called to take the screens
        // down.
        screensUp = true;
        fb->OnLoginResult(FBLoginResult{"", false, R"({"access_token":"tok-7f3a"})", TOKEN});
    }
    void AnswerLoginAndProfile() {
        // Answers are matched by a part of the URL, so it does not matter which of the two
        // requests went out first.
        http.AnswerTo("/cloud/login", 200, R"({"ticket":"tk-1","playerId":"P1","newlyCreated":false})");
        http.AnswerTo(
            "/me?", 200,
            R"({"id":"u7","name":"Ann","gender":"","email":"ann@example.org","picture":{"data":{"url":"http://127.0.0.1:9/picture/u7"}}})");
    }
    // Wraps a flat record in the service's form, with every key at revision 1: {"cardFront":"3"}
    // becomes {"data":{"cardFront":{"value":"3","revision":1}}}.
    static std::string Read(const std::string& body) {
        nlohmann::json data = nlohmann::json::object();
        // Kept in a variable because items() refers to the object it is called on, and a temporary
        // could be gone before the loop runs.
        const nlohmann::json record = nlohmann::json::parse(body);
        for (const auto& [k, v] : record.items()) {
            data[k] = {{"value", v}, {"revision", 1}};
        }
        return nlohmann::json{{"data", data}}.dump();
    }
    // Every text any store operation wrote, in one string, to look for a secret in.
    std::string StoreWrites() const {
        std::string all;
        for (const std::string& op : store.ops) {
            all += op + "\n";
        }
        return all;
    }

    // Members are built before the constructor's body runs, so lines logged during the set-up are
    // captured too.
    LogCapture log;
    fs::path dataDir;
    FakeHttp http;
    FBManager* fb = nullptr;
    std::vector<CloudRecord> choices;
    std::vector<std::string> messages;
    int newCardFronts = 0;
    bool screensUp = false;
    std::size_t sentBefore = 0;
};

TEST_F(FBManagerTest, AFirstSignInWithoutACloudRecordShowsTheNewCardFrontAndUploadsEveryKey) {
    // Gives March 2024 a score, which is why the key "2024_3" is expected in the upload below.
    DataDaily::Instance()->SetTodayScore(2024, 3, 1, 100);
    SignedInWithBrowser();
    EXPECT_FALSE(screensUp);
    AnswerLoginAndProfile();
    EXPECT_TRUE(fb->isLogin);
    EXPECT_FALSE(MyPlayerPrefs::HasKey("FB_Name")) << "not signed in before the first connection is settled";
    EXPECT_EQ(Broadcasts(), std::vector<std::string>{});
    http.AnswerTo("/picture/u7", 200, PNG);
    // The login said newlyCreated false, so it is this empty read that marks the account as having
    // no record and leads to the new card front instead of the choice.
    http.AnswerTo("/cloud/data/get", 200, R"({"data":{}})");

    EXPECT_EQ(newCardFronts, 1);
    EXPECT_TRUE(PlayerSignedIn());
    EXPECT_EQ(MyPlayerPrefs::GetString("FB_Name"), "Ann");
    EXPECT_EQ(MyPlayerPrefs::GetString("headUrl"), "http://127.0.0.1:9/picture/u7");
    EXPECT_EQ(Broadcasts(), std::vector<std::string>{Messenger::FB_LOGIN_SUCCESS_CALLBACK});
    ASSERT_TRUE(http.Waits("/cloud/data/update"));
    const auto sent = nlohmann::json::parse(http.Waiting().front().request.body)["data"];
    for (const char* key : {"userId", "userName", "cardFront", "cardBack", "BgImage", "allTimeCrown",
                            "2024_3", "draw1ModelStats", "draw3ModelStats"}) {
        EXPECT_TRUE(sent.contains(key)) << key;
    }
    EXPECT_EQ(sent["userName"]["value"], "Ann");
    // The file is called head.jpg but holds the PNG exactly as it was received.
    std::ifstream picture(dataDir / "Head" / "head.jpg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(picture), {}), PNG);

    http.AnswerTo("/cloud/data/update", 200, R"({"data":{}})");
    // The scan comes after the last answer, so it covers the log lines of every step. Neither the
    // browser's token nor the cloud's ticket may appear in them.
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
        EXPECT_EQ(line.find("tk-1"), std::string::npos) << line;
    }
    EXPECT_EQ(StoreWrites().find(TOKEN), std::string::npos);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(FBManager::TOKEN_SECRET));
}

TEST_F(FBManagerTest, AnExistingRecordWaitsForTheChoiceAndUseCloudDataTakesItAllOrNothing) {
    SignedInWithBrowser();
    AnswerLoginAndProfile();
    // The record has no userName and no draw3ModelStats, so something is left to upload after it
    // is taken.
    const std::string cloud =
        nlohmann::json{
            {"userId", "u7"},
            {"cardFront", "3"},
            {"cardBack", "Card-Back-BG-04"},
            {"BgImage", "BG05"},
            {"allTimeCrown", "9"},
            {"2024_3", Month({{1, 640}})},
            {"draw1ModelStats",
             R"({"gamePlayed":20,"gameWon":9,"winningStreak":2,"lastGameResult":true,"bestMoves":99,"bestScore":900,"bestTime":180,"cumulativeScore":7000})"}}
            .dump();
    http.AnswerTo("/cloud/data/get", 200, Read(cloud));
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].at("cardFront"), "3");
    EXPECT_FALSE(MyPlayerPrefs::HasKey("First_Login")) << "a crash in the dialog must not lose the choice";
    EXPECT_FALSE(PlayerSignedIn());

    struct Bad {
        const char* key;
        const char* value;
    };
    // Each row spoils one key of an otherwise good record: a front out of range, a front that is
    // no number, a month of two scores instead of 31, a negative crown count, stats without their
    // fields, an empty backdrop. Taking the good keys one by one would show up as new store
    // operations.
    for (const Bad& bad : {Bad{"cardFront", "7"}, Bad{"cardFront", "two"}, Bad{"2024_3", "[1,2]"},
                           Bad{"allTimeCrown", "-1"}, Bad{"draw1ModelStats", "{}"}, Bad{"BgImage", ""}}) {
        CloudRecord record = choices[0];
        record[bad.key] = bad.value;
        const std::size_t opsBefore = store.ops.size();
        DataManager::Instance()->UseCloudData(record);
        EXPECT_EQ(store.ops.size(), opsBefore) << bad.key << "=" << bad.value << " changed the store";
        EXPECT_EQ(GameSetting::Instance()->style, 0) << bad.key;
        EXPECT_TRUE(log.Contains("====ex=the cloud record is not taken")) << bad.key;
    }

    const std::size_t opsBefore = store.ops.size();
    DataManager::Instance()->UseCloudData(choices[0]);
    // One flush for the whole record: the keys are written together and not saved one at a time.
    EXPECT_EQ(std::count(store.ops.begin() + static_cast<long>(opsBefore), store.ops.end(), "Flush"), 1);
    EXPECT_EQ(MyPlayerPrefs::GetInt("nologincardfront", -1), -1)
        << "the account's style is not the signed-out one";
    GameSetting& s = *GameSetting::Instance();
    EXPECT_EQ(s.style, 3);
    EXPECT_EQ(s.cardback, "Card-Back-BG-04");
    EXPECT_EQ(s.backdrop, "BG05");
    EXPECT_EQ(DataDaily::Instance()->allTimeCrown(), 9);
    EXPECT_EQ(DataDaily::Instance()->GetScore(2024, 3, 1), 640);
    EXPECT_EQ(TotalStats::Instance()->GetDraw1Stats().gameWon, 9);
    EXPECT_TRUE(PlayerSignedIn());
    EXPECT_EQ(Broadcasts(), std::vector<std::string>{Messenger::FB_LOGIN_SUCCESS_CALLBACK});
    // What the cloud already holds is not sent back; the keys it lacks are, on the revisions read.
    ASSERT_TRUE(http.Waits("/cloud/data/update"));
    // The picture is never answered in this test, so its request still waits and the update is
    // taken from the back of the queue.
    const auto sent = nlohmann::json::parse(http.Waiting().back().request.body)["data"];
    EXPECT_FALSE(sent.contains("cardFront"));
    EXPECT_FALSE(sent.contains("2024_3"));
    // Revision 0 goes with a key that the cloud did not hold when it was read.
    EXPECT_EQ(sent["userName"]["revision"], 0);
}

TEST_F(FBManagerTest, KeepLocalDataReplacesTheCloudsValuesOnTheRevisionsRead) {
    SignedInWithBrowser();
    AnswerLoginAndProfile();
    http.AnswerTo("/cloud/data/get", 200, Read(R"({"userId":"u7","cardFront":"3","allTimeCrown":"9"})"));
    ASSERT_EQ(choices.size(), 1u);
    // The local values, both "0", go up on revision 1, the one just read, and so replace the
    // cloud's "3" and "9". The local style stays as it was.
    DataManager::Instance()->KeepLocalData();
    EXPECT_EQ(GameSetting::Instance()->style, 0);
    EXPECT_TRUE(PlayerSignedIn());
    ASSERT_TRUE(http.Waits("/cloud/data/update"));
    const auto sent = nlohmann::json::parse(http.Waiting().back().request.body)["data"];
    EXPECT_EQ(sent["cardFront"], (nlohmann::json{{"value", "0"}, {"revision", 1}}));
    EXPECT_EQ(sent["allTimeCrown"], (nlohmann::json{{"value", "0"}, {"revision", 1}}));
    EXPECT_EQ(Broadcasts(), std::vector<std::string>{Messenger::FB_LOGIN_SUCCESS_CALLBACK});
}

TEST_F(FBManagerTest, ABrowserSignInThatBroughtNothingFailsWithoutAnyRequest) {
    // Four ways to come back empty-handed: no result, an error, the flag set, and an empty answer
    // text. The last one fails even though it carries a token.
    const std::optional<FBLoginResult> results[] = {
        std::nullopt,
        FBLoginResult{"invalid_grant", false, "{}", ""},
        FBLoginResult{"", true, "{}", ""},
        FBLoginResult{"", false, "", TOKEN},
    };
    for (const auto& result : results) {
        // Raised again for each result, so every row has to take the screens down itself.
        screensUp = true;
        fb->OnLoginResult(result);
        EXPECT_FALSE(screensUp);
        EXPECT_EQ(http.Pending(), 0u);
    }
    // One failure broadcast for each of the four results, and nothing else.
    EXPECT_EQ(Broadcasts(), std::vector<std::string>(4, Messenger::FB_LOGIN_FAIL_CALLBACK));
    EXPECT_FALSE(fb->isLogin);
}

TEST_F(FBManagerTest, AFailedCloudSignInShowsOneMessageAndLeavesThePlayerSignedOut) {
    SignedInWithBrowser();
    http.AnswerTo("/cloud/login", 401, R"({"error":"invalid_token","message":"expired"})");
    // The profile arrives in good order after the login was refused. It must neither store the
    // name nor bring a second message.
    http.AnswerTo("/me?", 200, R"({"id":"u7","name":"Ann"})");
    EXPECT_EQ(messages, std::vector<std::string>{"login_fail"});
    EXPECT_FALSE(fb->isLogin);
    EXPECT_FALSE(PlayerSignedIn());
    EXPECT_FALSE(MyPlayerPrefs::HasKey("FB_Name"));
    EXPECT_EQ(Broadcasts(), std::vector<std::string>{}) << "the message box alone tells the player";
}

TEST_F(FBManagerTest, APictureIsTakenOnlyAsAPngFromTheServiceOrHttps) {
    struct Case {
        const char* url;
        const char* answer; // nullptr: no request may go out
        bool written;
    };
    const Case cases[] = {
        {"http://127.0.0.1:9/picture/u7", "\x89PNG\r\n\x1a\nrest", true},
        {"http://127.0.0.1:9/picture/u7", "GIF89a", false},
        {"http://elsewhere.test/p.png", nullptr, false},
        {"http://127.0.0.1:99/p.png", nullptr, false},
    };
    for (const Case& c : cases) {
        // Removes the file of the row before, so that its existence says something about this row
        // alone.
        fs::remove(dataDir / "Head" / "head.jpg");
        SignedInWithBrowser();
        // The failed login shows that the picture depends on the profile only. It also means no
        // data read goes out, which leaves the picture as the request that Answer() meets.
        http.AnswerTo("/cloud/login", 500, "{}");
        http.AnswerTo(
            "/me?", 200,
            nlohmann::json{{"id", "u7"}, {"name", "Ann"}, {"picture", {{"data", {{"url", c.url}}}}}}.dump());
        // The two fragments cover every address in the table, so a row without an answer proves
        // that no picture request was sent.
        EXPECT_EQ(http.Waits("picture") || http.Waits("p.png"), c.answer != nullptr) << c.url;
        if (c.answer) {
            http.Answer(200, c.answer);
        }
        EXPECT_EQ(fs::exists(dataDir / "Head" / "head.jpg"), c.written)
            << c.url << " " << (c.answer ? c.answer : "");
    }
}

TEST_F(FBManagerTest, SignOutForgetsTheAccountAndDropsWhatIsInFlight) {
    SignedInWithBrowser();
    AnswerLoginAndProfile();
    http.AnswerTo("/picture/u7", 200, PNG);
    http.AnswerTo("/cloud/data/get", 200, R"({"data":{}})");
    ASSERT_TRUE(PlayerSignedIn());
    // The pending keys and the waiting update are checked first, so that what is gone afterwards
    // is gone because of LogOut().
    ASSERT_TRUE(MyPlayerPrefs::HasKey(CloudSync::PENDING_KEY));
    ASSERT_TRUE(http.Waits("/cloud/data/update"));

    fb->LogOut();
    EXPECT_FALSE(fb->isLogin);
    for (const char* key : {"FB_Name", "First_Login", CloudSync::PENDING_KEY, CloudSync::SYNCED_KEY}) {
        EXPECT_FALSE(MyPlayerPrefs::HasKey(key)) << key;
    }
    EXPECT_TRUE(fb->userName.empty() && fb->token.empty() && fb->openId.empty());
    // Signing out also removes the account's picture from the disk.
    EXPECT_FALSE(fs::exists(dataDir / "Head" / "head.jpg"));
    EXPECT_EQ(Broadcasts(), (std::vector<std::string>{Messenger::FB_LOGIN_SUCCESS_CALLBACK,
                                                      Messenger::FB_LOGIN_OUT_CALLBACK}));
    // The update was sent before the sign-out. Taking its late answer would store a revision for
    // an account that has been forgotten.
    http.AnswerTo("/cloud/data/update", 200, R"({"data":{"cardFront":{"revision":1}}})");
    EXPECT_FALSE(MyPlayerPrefs::HasKey(CloudSync::SYNCED_KEY)) << "an answer after sign-out changes nothing";
}

TEST_F(FBManagerTest, ARefusedTicketIsReplacedByALoginWithTheTokenAndThePendingKeysGoUpOnIt) {
    SignedInWithBrowser();
    AnswerLoginAndProfile();
    http.AnswerTo("/picture/u7", 200, PNG);
    http.AnswerTo("/cloud/data/get", 200, R"({"data":{}})");
    http.AnswerTo("/cloud/data/update", 401, R"({"error":"invalid_ticket","message":"expired"})");
    // The refused ticket ends the connection, but the token is still held, so a new cloud login
    // goes out without the browser.
    EXPECT_FALSE(fb->isLogin);
    ASSERT_TRUE(http.Waits("/cloud/login"));
    EXPECT_NE(http.Waiting().front().request.body.find(TOKEN), std::string::npos);
    http.AnswerTo("/cloud/login", 200, R"({"ticket":"tk-2","playerId":"P1","newlyCreated":false})");
    EXPECT_TRUE(fb->isLogin);
    // The new ticket opens the connection again, and the data is read once more before the pending
    // keys are sent.
    http.AnswerTo("/cloud/data/get", 200, R"({"data":{}})");
    ASSERT_TRUE(http.Waits("/cloud/data/update"));
    const eng::HttpRequest& retry = http.Waiting().front().request;
    EXPECT_NE(std::find(retry.headers.begin(), retry.headers.end(),
                        std::pair<std::string, std::string>{"Authorization", "Ticket tk-2"}),
              retry.headers.end());
    // No frame runs in this test, so no game time has passed since the first refusal. A second
    // login at once could go round for ever if the service kept refusing.
    http.AnswerTo("/cloud/data/update", 401, R"({"error":"invalid_ticket","message":"expired"})");
    EXPECT_FALSE(http.Waits("/cloud/login")) << "not again within the minute";
}

TEST_F(FBManagerTest, ALaterConnectionMergesTheDaysSolvedOnBothDevices) {
    // Sets up a player whose first connection was settled in an earlier run. The ticket, the
    // agreed base and the login flag are then put in place directly, without the browser's steps.
    MyPlayerPrefs::SetBool("First_Login", true);
    MyPlayerPrefs::SaveString("FB_Name", "Ann");
    DataDaily::Instance()->SetTodayScore(2024, 3, 2, 300);
    ASSERT_NE(fb->Client(), nullptr);
    fb->Client()->SetTicket("tk-1", "P1");
    // Both devices last agreed on an empty month and no crowns.
    fb->Sync()->Agree({{"2024_3", {Month({}), 1}}, {"allTimeCrown", {"0", 1}}});
    fb->isLogin = true;
    // Sends the data read that is answered next, taking the place of the login that would normally
    // lead to it.
    DataManager::Instance()->GetUserDataToPlayFab("P1", true);
    http.AnswerTo(
        "/cloud/data/get", 200,
        Read(nlohmann::json{{"userId", "u7"}, {"2024_3", Month({{1, 500}})}, {"allTimeCrown", "1"}}.dump()));
    EXPECT_TRUE(choices.empty()) << "no dialog after the first connection";
    EXPECT_EQ(DataDaily::Instance()->GetScore(2024, 3, 1), 500);
    EXPECT_EQ(DataDaily::Instance()->GetScore(2024, 3, 2), 300);
    // From an agreed count of 0, the cloud's one crown and the one for the day solved here add up
    // to 2.
    EXPECT_EQ(DataDaily::Instance()->allTimeCrown(), 2);
    ASSERT_TRUE(http.Waits("/cloud/data/update"));
    const auto sent = nlohmann::json::parse(http.Waiting().back().request.body)["data"];
    // The merged month has 500 on day 1 from the cloud and 300 on day 2 from here. It differs from
    // the cloud's copy, so it goes up on the revision read, 1.
    EXPECT_EQ(sent["2024_3"], (nlohmann::json{{"value", Month({{1, 500}, {2, 300}})}, {"revision", 1}}));
}

} // namespace
} // namespace game::test
