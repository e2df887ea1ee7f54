// The receiving end of a sign-in's loopback redirect: one small HTTP answer on 127.0.0.1.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// What the browser was sent to: the path and the query's fields, percent-decoded.
struct LoopbackRequest {
    std::string path;
    std::map<std::string, std::string> query;
};

struct LoopbackOptions {
    std::string path = "/"; // the redirect's path; any other answers 404 and the listener goes on
    // The page's heading after a good request, by what accept says of it (default: the query has
    // no "error" field), and the line below it. Plain text: the page escapes it.
    std::string successText = "Signed in.";
    std::string errorText = "The sign-in did not complete.";
    std::string closeText = "You can close this window and return to the game.";
    std::function<bool(const LoopbackRequest&)> accept;
    // A connection is dropped when its request line is not complete within idleMs or maxRequestBytes.
    int idleMs = 5000;
    std::size_t maxRequestBytes = 8192;
};

// Listens on 127.0.0.1 (never another address) on a port the system picks. Poll never blocks: it
// accepts, reads and writes only what is ready. The first GET of the expected path is answered
// with the page and returned once; the listener then takes no more connections. A request that is
// not a GET, too long or too slow is dropped without an answer; other paths get a 404. The
// browser's connection is closed gently (the answer first, then its leftovers read), so it shows
// the page, not a reset.
class LoopbackListener {
  public:
    LoopbackListener() = default;
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener() { Close(); }

    // Binds and listens; false, with a log line, when it cannot. Opening again starts afresh.
    bool Open(LoopbackOptions options = {});
    // Whether connections are still taken (false once a good request came or after Close).
    bool Listening() const { return listenFd >= 0; }
    int Port() const { return port; }
    // "http://127.0.0.1:PORT/PATH", the redirect address to hand the sign-in service.
    std::string RedirectUri() const;
    // Moves every connection on; the good request once, when it has come in this call.
    std::optional<LoopbackRequest> Poll();
    // Closes the listening socket and every connection.
    void Close();

  private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int fd = -1;
        Clock::time_point since;
        std::string in, out;
        bool answered = false; // out holds the answer; what comes in now is read and thrown away
        bool shut = false;     // the answer is sent and our side of the connection is closed
        std::size_t drained = 0;
    };
    void Accept();
    // Reads what is there; the good request when this connection brought it.
    std::optional<LoopbackRequest> Serve(Connection& c);
    std::optional<LoopbackRequest> Answer(Connection& c, std::size_t lineEnd);
    // Sends what is waiting and reads leftovers; false when the connection is done with.
    bool Flush(Connection& c);
    void StopListening();
    static void Drop(Connection& c);

    LoopbackOptions options;
    int listenFd = -1;
    int port = 0;
    std::vector<Connection> connections;
};

} // namespace eng
