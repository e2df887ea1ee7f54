// The loopback redirect's listener: non-blocking sockets on 127.0.0.1, polled once a frame.
#include "engine/net/LoopbackListener.h"

#include "engine/core/Log.h"
#include "engine/net/Url.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace eng {
namespace {
// Runs a tiny HTTP server on the loopback address that waits for a browser redirect and hands its
// path and query to the caller. Open must succeed before RedirectUri names a usable port. Each
// Poll accepts what is waiting, then moves every connection on: Serve gathers bytes up to the end
// of the request line, Answer parses it and prepares a page, and Flush sends that page. A request
// for the expected path ends the listening, yet Poll may have to run again until its page is
// delivered.
constexpr std::size_t MAX_CONNECTIONS = 8;
constexpr std::size_t MAX_DRAINED_BYTES = 64 * 1024;

// Works in one pass over the source text, so the ampersands of the entities it inserts are not
// escaped a second time.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Page(const char* status, const std::string& heading, const std::string& line) {
    std::string body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Klondike</title></head>"
                       "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\"><h1>" +
                       EscapeHtml(heading) + "</h1><p>" + EscapeHtml(line) + "</p></body></html>\n";
    // The body is built first because Content-Length needs its size in bytes after escaping.
    return std::string("HTTP/1.1 ") + status +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}
} // namespace

bool LoopbackListener::Open(LoopbackOptions o) {
    // Opening again starts afresh: the former socket and its connections go before the options are
    // replaced.
    Close();
    options = std::move(o);
    // Answer compares this with a path that starts with a slash, so "cb" becomes "/cb" and an
    // empty path becomes "/".
    if (options.path.empty() || options.path.front() != '/') {
        options.path = "/" + options.path;
    }
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // the system's choice of a free port
    socklen_t length = sizeof address;
    // The steps run in this order and stop at the first failure. getsockname comes last and
    // overwrites address with the port the system chose, which is read below.
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 8) != 0 ||
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The message is built before Close, whose own system calls could change errno.
        LogWarning(std::string("Loopback: cannot listen on 127.0.0.1: ") + std::strerror(errno));
        Close();
        return false;
    }
    port = ntohs(address.sin_port);
    return true;
}

std::string LoopbackListener::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port) + options.path;
}

void LoopbackListener::Close() {
    StopListening();
    for (Connection& c : connections) {
        Drop(c);
    }
    connections.clear();
    port = 0;
}

void LoopbackListener::StopListening() {
    if (listenFd >= 0) {
        ::close(listenFd);
        listenFd = -1;
    }
}

void LoopbackListener::Drop(Connection& c) {
    if (c.fd >= 0) {
        ::close(c.fd);
        c.fd = -1;
    }
}

void LoopbackListener::Accept() {
    while (listenFd >= 0) {
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is
        // asked for again; without it a silent browser would stall the frame in recv.
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // nothing waiting (or a connection that went before it was taken)
        }
        // Connections past the limit are taken and closed at once, so they do not stay in the
        // system's queue.
        if (connections.size() >= MAX_CONNECTIONS) {
            ::close(fd);
            continue;
        }
        Connection c;
        c.fd = fd;
        c.since = Clock::now();
        connections.push_back(std::move(c));
    }
}

std::optional<LoopbackRequest> LoopbackListener::Poll() {
    Accept();
    std::optional<LoopbackRequest> good;
    auto idle = std::chrono::milliseconds(options.idleMs);
    for (Connection& c : connections) {
        if (!c.answered) {
            if (auto r = Serve(c)) {
                good = std::move(r);
            }
        }
        // Not an else of the test above: a page that Serve has just prepared starts going out in
        // the same Poll.
        if (c.fd >= 0 && c.answered && !Flush(c)) {
            Drop(c);
        }
        if (c.fd >= 0 && Clock::now() - c.since > idle) {
            Drop(c); // too slow to ask, or to take the answer and go
        }
    }
    if (good) {
        // One good request ends the listening; what is not answered yet goes with it.
        StopListening();
        for (Connection& c : connections) {
            if (!c.answered) {
                Drop(c);
            }
        }
    }
    // Drop only closes the socket and sets fd to -1; the entries are erased here, after the loops,
    // so that no loop loses its place.
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
    return good;
}

std::optional<LoopbackRequest> LoopbackListener::Serve(Connection& c) {
    char buffer[2048];
    for (;;) {
        ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.append(buffer, static_cast<std::size_t>(n));
            // The request line may arrive in pieces, such as "GET /c" and then "b HTTP/1.1", so
            // the search covers all that has been gathered.
            if (std::size_t end = c.in.find('\n');
                end != std::string::npos && end < options.maxRequestBytes) {
                return Answer(c, end);
            }
            if (c.in.size() >= options.maxRequestBytes) {
                break; // no request line of a sensible length
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Nothing more for now: the connection stays open and c.in keeps its part of the line
            // for the next Poll.
            return std::nullopt;
        }
        break; // closed before asking, or broken
    }
    Drop(c);
    return std::nullopt;
}

std::optional<LoopbackRequest> LoopbackListener::Answer(Connection& c, std::size_t lineEnd) {
    std::string line = c.in.substr(0, lineEnd);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // The target lies between the first and the last space. In "GET /cb?code=1 HTTP/1.1" a is 3
    // and b is 14, which gives the 10 characters "/cb?code=1". With a single space a equals b, the
    // target stays empty and the connection is dropped.
    std::size_t a = line.find(' '), b = line.rfind(' ');
    std::string target = a != std::string::npos && b > a ? line.substr(a + 1, b - a - 1) : "";
    if (line.substr(0, a) != "GET" || target.empty() || target.front() != '/' ||
        line.compare(b + 1, 5, "HTTP/") != 0) {
        Drop(c);
        return std::nullopt;
    }
    std::size_t q = target.find('?');
    LoopbackRequest request;
    // Decoding comes after the split at the question mark, so an encoded one inside the path does
    // not start a query.
    request.path = UrlDecode(target.substr(0, q));
    if (q != std::string::npos) {
        request.query = ParseQuery(target.substr(q + 1));
    }
    c.answered = true;
    // The clock restarts here, giving the browser a full idle period to take the answer, however
    // long it took to ask.
    c.since = Clock::now();
    // A stray request, such as one for a site icon, gets its page but does not end the listening.
    if (request.path != options.path) {
        c.out = Page("404 Not Found", "Not found", options.closeText);
        return std::nullopt;
    }
    // The verdict only picks the text shown in the browser; the request is returned to the caller
    // either way.
    bool ok = options.accept ? options.accept(request) : request.query.count("error") == 0;
    c.out = Page("200 OK", ok ? options.successText : options.errorText, options.closeText);
    return request;
}

// True keeps the connection for another Poll; false tells Poll to drop it, because the browser has
// closed, an error occurred or too much was drained.
bool LoopbackListener::Flush(Connection& c) {
    while (!c.out.empty()) {
        // With MSG_NOSIGNAL a browser that has gone away causes an error here instead of a
        // SIGPIPE, which by default ends the process.
        ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    if (!c.shut) {
        ::shutdown(c.fd, SHUT_WR);
        // Remembered because Flush may run over several Polls while it waits for the browser to
        // close, and the shutdown is needed once.
        c.shut = true;
    }
    // Reading what the browser sent after the request line lets the close be a clean one: a socket
    // closed with unread input resets the connection, and the browser may then drop the page.
    char buffer[2048];
    for (;;) {
        ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.drained += static_cast<std::size_t>(n);
            if (c.drained > MAX_DRAINED_BYTES) {
                return false;
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
}

} // namespace eng
