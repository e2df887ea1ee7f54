// The libcurl client against a small server on 127.0.0.1 that the test runs itself.
#include "engine/net/Http.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace eng {
namespace {
using namespace std::chrono_literals;

// The answers the tests ask for, on a server of their own.
void Routes(test::LocalHttpServer& self, httplib::Server& server) {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Thing", "Value");
        res.set_content("hi", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        res.set_content(req.method + "|" + req.get_header_value("X-Test") + "|" + req.body, "text/plain");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'x'), "text/plain");
    });
    // No length ahead: the cap must hold while the body streams in.
    server.Get("/bigstream", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
            std::string chunk(500, 'y');
            for (int i = 0; i < 10; ++i) {
                sink.write(chunk.data(), chunk.size());
            }
            sink.done();
            return true;
        });
    });
    // Answers only when the server goes (or after a while), so a short timeout runs out first.
    server.Get("/slow", [&self](const httplib::Request&, httplib::Response& res) {
        self.WaitForRelease(3s);
        res.set_content("late", "text/plain");
    });
}

class LocalServer : public test::LocalHttpServer {
  public:
    LocalServer() : LocalHttpServer(Routes) {}
};

// A port on 127.0.0.1 that nothing listens on: bound for a moment to find it free, then let go.
int RefusingPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Polls until done says so; the bound only keeps a broken client from hanging the suite.
template <class F> void PollUntil(HttpClient& http, F done) {
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        http.Poll();
        std::this_thread::sleep_for(2ms);
    }
}

// Sends one request and waits for its reply, counting the callbacks.
struct OneCall {
    std::optional<HttpReply> reply;
    int calls = 0;
    HttpCallback Callback() {
        return [this](const HttpReply& r) {
            reply = r;
            ++calls;
        };
    }
};

HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

TEST(CurlHttp, RepliesArriveOnlyInPollWithStatusBodyAndLowerCaseHeaders) {
    LocalServer server;
    auto http = MakeCurlHttpClient();
    OneCall call;
    http->Send(Get(server.Url("/hello")), call.Callback());
    EXPECT_EQ(http->Pending(), 1u);
    std::this_thread::sleep_for(100ms); // time enough for the answer, but nobody polled
    EXPECT_EQ(call.calls, 0);

    PollUntil(*http, [&] { return call.calls > 0; });
    ASSERT_TRUE(call.reply);
    EXPECT_TRUE(call.reply->transportOk) << call.reply->error;
    EXPECT_EQ(call.reply->status, 200);
    EXPECT_EQ(call.reply->body, "hi");
    EXPECT_EQ(call.reply->Header("x-thing"), "Value");
    EXPECT_EQ(call.reply->Header("content-type"), "text/plain");
    EXPECT_EQ(http->Pending(), 0u);
    for (int i = 0; i < 5; ++i) {
        http->Poll();
    }
    EXPECT_EQ(call.calls, 1);
}

TEST(CurlHttp, PostCarriesItsBodyAndHeaders) {
    LocalServer server;
    auto http = MakeCurlHttpClient();
    OneCall call;
    HttpRequest r = Get(server.Url("/echo"));
    r.method = "POST";
    r.headers = {{"X-Test", "abc"}, {"Content-Type", "application/json"}};
    r.body = std::string(3000, 'b'); // past the size where a client might first ask to continue
    http->Send(r, call.Callback());
    PollUntil(*http, [&] { return call.calls > 0; });
    ASSERT_TRUE(call.reply && call.reply->transportOk) << (call.reply ? call.reply->error : "");
    EXPECT_EQ(call.reply->status, 201);
    EXPECT_EQ(call.reply->body, "POST|abc|" + r.body);
}

TEST(CurlHttp, RedirectIsReturnedNotFollowed) {
    LocalServer server;
    auto http = MakeCurlHttpClient();
    OneCall call;
    http->Send(Get(server.Url("/moved")), call.Callback());
    PollUntil(*http, [&] { return call.calls > 0; });
    ASSERT_TRUE(call.reply && call.reply->transportOk);
    EXPECT_EQ(call.reply->status, 302);
    EXPECT_EQ(call.reply->Header("location"), "/hello");
}

// Every failure is one callback with transportOk false, from a Poll, never from Send itself.
TEST(CurlHttp, FailuresAreReportedOnceFromPoll) {
    LocalServer server;
    // A file that could be read, were any protocol but http and https allowed.
    std::string file = ::testing::TempDir() + "curl-http-test.txt";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("readable", f);
    std::fclose(f);
    struct Case {
        const char* name;
        std::string url;
        std::string method;
        long totalTimeoutMs;
        std::size_t maxReplyBytes;
        const char* errorHas;
    };
    const Case cases[] = {
        {"timeout", server.Url("/slow"), "GET", 150, 1 << 20, ""},
        {"longer than the cap", server.Url("/big"), "GET", 5000, 1000, "longer than 1000"},
        {"streamed past the cap", server.Url("/bigstream"), "GET", 5000, 1000, "longer than 1000"},
        {"refused", "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/", "GET", 5000, 1 << 20, ""},
        {"another protocol", "file://" + file, "GET", 5000, 1 << 20, ""},
        {"unknown method", server.Url("/hello"), "PUT", 5000, 1 << 20, "method"},
        {"no address", "", "GET", 5000, 1 << 20, ""},
    };
    auto http = MakeCurlHttpClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneCall call;
        HttpRequest r = Get(c.url);
        r.method = c.method;
        r.totalTimeoutMs = c.totalTimeoutMs;
        r.maxReplyBytes = c.maxReplyBytes;
        http->Send(r, call.Callback());
        EXPECT_EQ(call.calls, 0);
        PollUntil(*http, [&] { return call.calls > 0; });
        http->Poll();
        ASSERT_EQ(call.calls, 1);
        EXPECT_FALSE(call.reply->transportOk);
        EXPECT_FALSE(call.reply->error.empty());
        EXPECT_NE(call.reply->error.find(c.errorHas), std::string::npos) << call.reply->error;
        EXPECT_TRUE(call.reply->body.empty());
        EXPECT_EQ(http->Pending(), 0u);
    }
}

TEST(CurlHttp, CancelAllAndDestructionDropCallbacks) {
    LocalServer server;
    auto http = MakeCurlHttpClient();
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        http->Send(Get(server.Url(i == 0 ? "/hello" : "/slow")), [&](const HttpReply&) { ++calls; });
    }
    http->Poll();                                            // the transfers under way
    http->Send(Get(""), [&](const HttpReply&) { ++calls; }); // a failure waiting for the next Poll
    http->CancelAll();
    EXPECT_EQ(http->Pending(), 0u);
    for (int i = 0; i < 50; ++i) {
        http->Poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(calls, 0);

    // A client destroyed with transfers in flight lets them go without calling back.
    http->Send(Get(server.Url("/slow")), [&](const HttpReply&) { ++calls; });
    http->Poll();
    http.reset();
    EXPECT_EQ(calls, 0);
}

TEST(CurlHttp, CallbackMaySendAgainOrCancel) {
    LocalServer server;
    auto http = MakeCurlHttpClient();
    std::vector<std::string> bodies;
    http->Send(Get(server.Url("/hello")), [&](const HttpReply& first) {
        bodies.push_back(first.body);
        HttpRequest r = Get(server.Url("/echo"));
        r.method = "POST";
        r.body = "again";
        http->Send(r, [&](const HttpReply& second) { bodies.push_back(second.body); });
    });
    PollUntil(*http, [&] { return bodies.size() >= 2; });
    EXPECT_EQ(bodies, (std::vector<std::string>{"hi", "POST||again"}));

    // Two replies ready in the same Poll: the first one's CancelAll drops the second.
    int calls = 0;
    auto cancel = [&](const HttpReply&) {
        ++calls;
        http->CancelAll();
    };
    http->Send(Get(""), cancel);
    http->Send(Get(""), cancel);
    http->Poll();
    http->Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(http->Pending(), 0u);
}

// A certificate of its own making for 127.0.0.1, which no authority vouches for.
struct SelfSigned {
    SelfSigned() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

// https checks the peer: a server whose certificate nobody signed gets no request through.
TEST(CurlHttp, HttpsRefusesAPeerItCannotVerify) {
    SelfSigned credentials;
    ASSERT_TRUE(credentials.key && credentials.cert);
    std::atomic<bool> reached{false};
    test::LocalHttpServer server(
        [&](test::LocalHttpServer&, httplib::Server& s) {
            s.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
                reached = true;
                res.set_content("hi", "text/plain");
            });
        },
        std::make_unique<httplib::SSLServer>(credentials.cert, credentials.key));
    auto http = MakeCurlHttpClient();
    OneCall call;
    http->Send(Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/hello"), call.Callback());
    PollUntil(*http, [&] { return call.calls > 0; });
    ASSERT_TRUE(call.reply);
    EXPECT_FALSE(call.reply->transportOk);
    EXPECT_FALSE(call.reply->error.empty());
    EXPECT_FALSE(reached);
}

} // namespace
} // namespace eng
