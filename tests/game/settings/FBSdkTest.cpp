// Tests of the browser sign-in: the authorize address, the loopback redirect and its checks, the exchange.
#include "game/settings/FBSdk.h"

#include "engine/headless/HeadlessBackend.h"
#include "engine/net/Pkce.h"
#include "engine/net/Url.h"
#include "game/settings/FBManager.h"
#include "game/settings/MyPlayerPrefs.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/settings/FakeHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace game::test {
namespace {

// Sends a browser's GET of target to the loopback port, running frames until the game answers.
std::string BrowserGet(eng::Engine& engine, int port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes this connect for a listening port before the game runs a frame, so the
    // port must already be open when the browser is sent out. A closed port gives the text "no
    // connection", which then fails a caller's check on the page.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return "no connection";
    }
    // Connection: close asks the game to hang up after its answer; that hang-up is what ends the
    // read loop early.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The frames that produce the answer run in the loop below, so a recv without a limit would
    // keep the next frame from ever starting. 20 ms lets an empty read fail and the loop go on.
    timeval quick{0, 20000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &quick, sizeof quick);
    std::string answer;
    char buffer[1024];
    // At most 200 frames of 0.02 s, which is 4 s of game time. An answer may come in pieces, so
    // reading goes on until the game closes; a timed-out read just leads to the next frame.
    for (int frame = 0; frame < 200; ++frame) {
        engine.Frame(0.02);
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            answer.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        }
    }
    ::close(fd);
    return answer;
}

class FBSdkTest : public GameTest {
  protected:
    FBSdkTest() {
        engine->GetServices().backend = &backend;
        // Start expects this address at the head of the authorize address. The exchange goes to
        // the fake client, so nothing has to listen there.
        MyPlayerPrefs::SaveString("CloudUrl", "http://127.0.0.1:9");
        FBManager::Instance()->UseHttp(&http);
    }

    // Starts a sign-in; the fields of the authorize address the browser was sent to.
    std::map<std::string, std::string> Start() {
        FBSdk::Instance()->LogInWithReadPermissions(
            {"public_profile", "email"},
            [this](std::optional<FBLoginResult> r) { results.push_back(std::move(r)); });
        // Read with no frame in between: the sign-in must open the browser within the call itself.
        const std::string url = backend.LastOpenedUrl();
        EXPECT_EQ(url.rfind("http://127.0.0.1:9/oauth/authorize?", 0), 0u) << url;
        return eng::ParseQuery(url.substr(url.find('?')));
    }
    // Gives 0 for an address that does not split, and BrowserGet then finds no connection.
    static int PortOf(const std::string& redirectUri) {
        eng::UrlParts parts;
        return eng::SplitUrl(redirectUri, parts) ? parts.port : 0;
    }

    LogCapture log;
    eng::HeadlessBackend backend;
    FakeHttp http;
    std::vector<std::optional<FBLoginResult>> results;
};

TEST_F(FBSdkTest, TheCodeOfTheRedirectIsExchangedWithTheVerifierOfTheChallenge) {
    auto q = Start();
    EXPECT_EQ(q["response_type"], "code");
    EXPECT_EQ(q["client_id"], "klondike");
    EXPECT_EQ(q["scope"], "public_profile email");
    EXPECT_EQ(q["code_challenge_method"], "S256");
    EXPECT_EQ(q["redirect_uri"].rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_GE(q["state"].size(), 16u);

    const std::string page = BrowserGet(*engine, PortOf(q["redirect_uri"]),
                                        "/callback?code=c0de&state=" + eng::UrlEncode(q["state"]));
    EXPECT_NE(page.find("200"), std::string::npos) << page;
    // Must stop the test on failure, because Next reads the front of the queue of waiting
    // requests.
    ASSERT_TRUE(http.Waits("/oauth/token"));
    auto form = eng::ParseQuery(http.Next().body);
    EXPECT_EQ(form["code"], "c0de");
    EXPECT_EQ(form["redirect_uri"], q["redirect_uri"]);
    // The authorize address carried only the hash of the verifier. Hashing the verifier sent now
    // must give that same challenge, or a real service would refuse the code.
    EXPECT_EQ(eng::PkceChallengeS256(form["code_verifier"]), q["code_challenge"]);
    // Answer polls the fake client itself, so the callback has already run when the next line
    // looks at results.
    http.Answer(200, R"({"access_token":"tok-9","token_type":"bearer","expires_in":60})");

    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->accessToken, "tok-9");
    EXPECT_TRUE(results[0]->error.empty());
    EXPECT_FALSE(results[0]->rawResult.empty());
    // The token, the code and the verifier each grant something to whoever reads them, so no line
    // logged since the fixture was built may hold one.
    for (const std::string& line : log.lines) {
        for (const std::string& secret : {std::string("tok-9"), std::string("c0de"), form["code_verifier"]}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(FBSdkTest, ARedirectOfAnotherSignInACancelOrARefusedCodeEndsWithoutAToken) {
    struct Case {
        const char* what;
        std::string query; // "STATE" stands for the sign-in's own state
        bool tokenCall;
        bool cancelled;
    };
    // A foreign or missing state must end the sign-in before the exchange; otherwise the code of
    // another sign-in would be redeemed here.
    const Case cases[] = {
        {"another state", "code=c&state=forged", false, false},
        {"no state", "code=c", false, false},
        {"the player said no", "error=access_denied&state=STATE", false, true},
        {"the service refused", "error=server_error&state=STATE", false, false},
        {"the code is refused", "code=c&state=STATE", true, false},
    };
    for (const Case& c : cases) {
        results.clear();
        auto q = Start();
        std::string query = c.query;
        // Only the capitals match, so the parameter name stays: in "code=c&state=STATE" the match
        // is at 13 and its 5 characters give way to the real state.
        if (auto at = query.find("STATE"); at != std::string::npos) {
            query.replace(at, 5, eng::UrlEncode(q["state"]));
        }
        BrowserGet(*engine, PortOf(q["redirect_uri"]), "/callback?" + query);
        EXPECT_EQ(http.Waits("/oauth/token"), c.tokenCall) << c.what;
        // Answering takes the request off the queue, so the next case starts with none waiting.
        if (c.tokenCall) {
            http.Answer(400, R"({"error":"invalid_grant","message":"used"})");
        }
        ASSERT_EQ(results.size(), 1u) << c.what;
        ASSERT_TRUE(results[0]) << c.what;
        EXPECT_TRUE(results[0]->accessToken.empty()) << c.what;
        EXPECT_EQ(results[0]->cancelled, c.cancelled) << c.what;
        // A cancel is reported by its flag alone, and each other failure here by an error text
        // without the flag.
        EXPECT_EQ(results[0]->error.empty(), c.cancelled) << c.what;
    }
}

TEST_F(FBSdkTest, ASignInWithNoAnswerGivesUpAfterItsWaitAndACancelledOneNeverCallsBack) {
    Start();
    // Stops about a second short of the limit; the 2 s frame after the check then steps over it.
    for (double t = 0; t < FBSdk::WAIT_SECONDS - 1; t += 1) {
        engine->Frame(1);
    }
    EXPECT_TRUE(results.empty());
    engine->Frame(2);
    ASSERT_EQ(results.size(), 1u);
    // Giving up yields an empty optional, unlike a refusal, which yields a result with an error.
    EXPECT_FALSE(results[0]);

    results.clear();
    Start();
    FBSdk::Instance()->Cancel();
    for (int i = 0; i < 10; ++i) {
        engine->Frame(60);
    }
    EXPECT_TRUE(results.empty());
}

} // namespace
} // namespace game::test
