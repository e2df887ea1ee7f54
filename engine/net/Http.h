// Asynchronous HTTP for the game: requests go out at once, replies come back in Poll, on the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
    std::string method = "GET"; // GET or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // name, value
    std::string body;                                         // sent with POST
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 10000;
    std::size_t maxReplyBytes = 1 << 20; // a longer reply fails with an error
};

struct HttpReply {
    bool transportOk = false; // false: no answer at all (refused, timed out, too long, bad address)
    long status = 0;          // the HTTP status when transportOk
    std::string body;
    std::string error; // a readable report when !transportOk; never holds a header's value
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    // The first header of that (lower-case) name, or "".
    std::string Header(const std::string& lowerName) const {
        for (const auto& [n, v] : headers) {
            if (n == lowerName) {
                return v;
            }
        }
        return {};
    }
};

using HttpCallback = std::function<void(const HttpReply&)>;

// The contract: Send never blocks and never calls back from inside itself; every request sent gets
// exactly one callback, from inside a later Poll (on the caller's thread), unless CancelAll drops
// it first. An https address is always used with the peer and the host name checked. Nothing of a
// request's headers or body is logged.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual std::uint64_t Send(HttpRequest request, HttpCallback done) = 0;
    // Moves transfers on without waiting and delivers the replies that are complete.
    virtual void Poll() = 0;
    // Drops every request in flight; their callbacks are never called.
    virtual void CancelAll() = 0;
    virtual std::size_t Pending() const = 0;
};

// The libcurl client (its multi interface).
std::unique_ptr<HttpClient> MakeCurlHttpClient();

} // namespace eng
