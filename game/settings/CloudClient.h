// The calls of the sign-in and cloud service, over the engine's asynchronous HTTP client.
#pragma once

#include "engine/net/Http.h"
#include "game/settings/CloudReplies.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace game {

// Builds each request of the wire and checks each reply whole (CloudReplies) before handing it on;
// every callback comes from inside HttpClient::Poll, once per call, unless CancelAll drops it. A
// failure is logged ("====ex=cloud ...") with the call and the status, never with a token, a code,
// a verifier or a ticket, and handed on as nullopt. The client is only as old as the HttpClient
// it is given.
class CloudClient {
  public:
    CloudClient(eng::HttpClient& http, std::string serviceUrl) : http(http), base(std::move(serviceUrl)) {}

    const std::string& ServiceUrl() const { return base; }
    // The cloud calls after a login carry this ticket and player.
    void SetTicket(std::string ticket, std::string playerId);
    const std::string& PlayerId() const { return player; }
    bool HasTicket() const { return !ticket.empty(); }

    void ExchangeCode(const std::string& code, const std::string& verifier, const std::string& redirectUri,
                      std::function<void(std::optional<TokenReply>)> done);
    void Profile(const std::string& accessToken, std::function<void(std::optional<ProfileReply>)> done);
    void Login(const std::string& accessToken, std::function<void(std::optional<LoginReply>)> done);
    void GetData(std::function<void(std::optional<CloudEntries>)> done);

    struct UpdateResult {
        enum class Kind { ok, stale, failed };
        Kind kind = Kind::failed;
        std::map<std::string, std::int64_t> revisions; // ok: each key's new revision
    };
    // entries: the values to write, each with the revision last seen (0: never seen).
    void Update(const CloudEntries& entries, std::function<void(UpdateResult)> done);
    // A picture: only from the service's own address or https, only PNG, at most maxBytes.
    void DownloadPicture(const std::string& url, std::size_t maxBytes,
                         std::function<void(std::optional<std::string>)> done);

    // Drops this client's calls in flight (their callbacks never come); others' calls go on.
    void CancelAll();

    // Called after the callback of a cloud call the service refused for its ticket (401: expired
    // or unknown), so the owner can log in again.
    std::function<void()> ticketRefused;

  private:
    void Post(const std::string& path, std::string body, bool withTicket,
              std::function<void(const eng::HttpReply&)> done);

    void Send(eng::HttpRequest request, std::function<void(const eng::HttpReply&)> done);

    eng::HttpClient& http;
    std::shared_ptr<int> epoch = std::make_shared<int>(0); // callbacks of an older epoch are dropped
    std::string base;
    std::string ticket, player;
};

// Logs a failed call as "====ex=cloud WHAT: ..." with the transport's report or the status and the
// service's error code; the body is quoted only through its checked error code.
void LogCloudFailure(const std::string& what, const eng::HttpReply& reply);

} // namespace game
