// The loopback redirect's listener, talked to over real sockets on 127.0.0.1.
#include "engine/net/LoopbackListener.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace eng {
namespace {
using namespace std::chrono_literals;

const char* CLOSE_LINE = "You can close this window and return to the game.";

int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What one browser's visit came to: the bytes it read, how its connection ended, and what the
// listener returned meanwhile.
struct Visit {
    std::string reply;
    bool reset = false; // the connection was reset rather than closed
    std::vector<LoopbackRequest> returned;
};

// Sends the parts one Poll apart, then polls until the listener closes the connection.
Visit Talk(LoopbackListener& listener, const std::vector<std::string>& parts) {
    Visit v;
    int fd = Connect(listener.Port());
    EXPECT_GE(fd, 0);
    auto take = [&] {
        if (auto r = listener.Poll()) {
            v.returned.push_back(*r);
        }
    };
    for (const std::string& part : parts) {
        ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        for (int i = 0; i < 3; ++i) {
            take();
            std::this_thread::sleep_for(1ms);
        }
    }
    auto end = std::chrono::steady_clock::now() + 10s;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        take();
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            v.reply.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            v.reset = errno == ECONNRESET;
            break;
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    ::close(fd);
    take();
    return v;
}

TEST(LoopbackListener, AGoodRequestGetsThePageAndIsReturnedOnceDecoded) {
    LoopbackListener listener;
    LoopbackOptions options;
    options.path = "/callback";
    options.successText = "Signed in <as you>";
    ASSERT_TRUE(listener.Open(options));
    EXPECT_EQ(listener.RedirectUri(), "http://127.0.0.1:" + std::to_string(listener.Port()) + "/callback");

    // Headers longer than one read, and more of them after the answer: the page still arrives
    // whole and the connection ends in a close.
    Visit v = Talk(listener, {"GET /callback?code=a%2Fb%3D&state=x+y&state=second HTTP/1.1\r\nCookie: " +
                                  std::string(3000, 'c') + "\r\n",
                              "Host: 127.0.0.1\r\nUser-Agent: test\r\n\r\n"});
    EXPECT_EQ(v.reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << v.reply;
    EXPECT_NE(v.reply.find("text/html"), std::string::npos);
    EXPECT_NE(v.reply.find("Signed in &lt;as you&gt;"), std::string::npos) << v.reply;
    EXPECT_NE(v.reply.find(CLOSE_LINE), std::string::npos);
    EXPECT_FALSE(v.reset);
    ASSERT_EQ(v.returned.size(), 1u);
    EXPECT_EQ(v.returned[0].path, "/callback");
    EXPECT_EQ(v.returned[0].query, (std::map<std::string, std::string>{{"code", "a/b="}, {"state", "x y"}}));

    // Once is all: nothing more comes back and nobody else is let in.
    EXPECT_FALSE(listener.Listening());
    EXPECT_FALSE(listener.Poll());
    EXPECT_EQ(Connect(listener.Port()), -1);
}

TEST(LoopbackListener, ThePageSaysWhatTheCallerMakesOfTheRequest) {
    struct Case {
        const char* query;
        bool judge; // the caller's own test: the state must be "good"
        const char* heading;
    };
    const Case cases[] = {
        {"code=c&state=good", false, "Welcome back"},
        {"error=access_denied&state=good", false, "No luck"},
        {"code=c&state=good", true, "Welcome back"},
        {"code=c&state=forged", true, "No luck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        LoopbackListener listener;
        LoopbackOptions options;
        options.path = "/cb";
        options.successText = "Welcome back";
        options.errorText = "No luck";
        if (c.judge) {
            options.accept = [](const LoopbackRequest& r) {
                return r.query.count("state") && r.query.at("state") == "good";
            };
        }
        ASSERT_TRUE(listener.Open(options));
        Visit v = Talk(listener, {std::string("GET /cb?") + c.query + " HTTP/1.1\r\nHost: x\r\n\r\n"});
        EXPECT_NE(v.reply.find(std::string("<h1>") + c.heading + "</h1>"), std::string::npos) << v.reply;
        EXPECT_NE(v.reply.find(CLOSE_LINE), std::string::npos);
        EXPECT_EQ(v.returned.size(), 1u);
    }
}

// What is not the redirect is dropped or answered 404; the listener waits on for the real one.
TEST(LoopbackListener, StrayRequestsAreDroppedOrRefusedAndTheListenerGoesOn) {
    test::LogCapture quiet;
    LoopbackListener listener;
    LoopbackOptions options;
    options.path = "/cb";
    options.idleMs = 200;
    options.maxRequestBytes = 4096;
    ASSERT_TRUE(listener.Open(options));
    struct Case {
        const char* name;
        std::vector<std::string> parts;
        const char* replyStart; // "": dropped without a word
    };
    const Case cases[] = {
        {"another method", {"POST /cb?code=c HTTP/1.1\r\nContent-Length: 0\r\n\r\n"}, ""},
        {"another path", {"GET /favicon.ico HTTP/1.1\r\n\r\n"}, "HTTP/1.1 404 Not Found\r\n"},
        {"the path as a prefix", {"GET /cbx?code=c HTTP/1.1\r\n\r\n"}, "HTTP/1.1 404 Not Found\r\n"},
        {"an overlong line", {"GET /cb?code=" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n"}, ""},
        {"an endless line", {"GET /cb?code=" + std::string(3000, 'a'), std::string(3000, 'a')}, ""},
        {"no request line", {"hello\r\n\r\n"}, ""},
        {"no version", {"GET /cb?code=c\r\n\r\n"}, ""},
        {"silence", {}, ""}, // closed once idle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visit v = Talk(listener, c.parts);
        EXPECT_EQ(v.reply.substr(0, std::string(c.replyStart).size()), c.replyStart);
        if (!*c.replyStart) {
            EXPECT_EQ(v.reply, "");
        }
        EXPECT_TRUE(v.returned.empty());
        EXPECT_TRUE(listener.Listening());
    }
    Visit good = Talk(listener, {"GET /cb?code=c HTTP/1.1\r\n\r\n"});
    ASSERT_EQ(good.returned.size(), 1u);
    EXPECT_EQ(good.returned[0].query.at("code"), "c");
}

// The kernel's table of TCP sockets names the listening one's local address: 127.0.0.1 alone.
TEST(LoopbackListener, ListensOnTheLoopbackAddressOnly) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.Open());
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, ":%04X", listener.Port());
    std::ifstream table("/proc/net/tcp");
    std::string line, local;
    std::getline(table, line); // the header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state;
        fields >> slot >> address >> remote >> state;
        if (address.size() > 5 && address.substr(address.size() - 5) == wanted && state == "0A") {
            local = address;
        }
    }
    EXPECT_EQ(local, std::string("0100007F") + wanted); // 127.0.0.1, in the table's byte order
    int port = listener.Port();
    listener.Close();
    EXPECT_FALSE(listener.Listening());
    EXPECT_EQ(Connect(port), -1);
}

} // namespace
} // namespace eng
