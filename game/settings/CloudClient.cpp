// The service's calls: requests out, checked replies back.
#include "game/settings/CloudClient.h"

#include "engine/core/Log.h"
#include "engine/net/Url.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

// Turns calls to the sign-in and cloud service into HTTP requests, and their replies into parsed
// values, an outcome kind or nullopt. The JSON calls go through Post, the others fill their own
// request, and both end in Send, which ties the reply to the current epoch. Login stores the
// ticket and player that GetData and Update send, so it or SetTicket has to come first. A reply
// counts as good when the transport succeeded and the status is exactly 200.
bool Ok(const eng::HttpReply& r) {
    return r.transportOk && r.status == 200;
}

// The reply checked whole, or nullopt with the failure logged.
template <class T, class Parse>
std::optional<T> Checked(const std::string& what, const eng::HttpReply& reply, Parse parse) {
    // The status is checked before parsing, so an error body is not taken for a malformed good
    // reply.
    if (!Ok(reply)) {
        LogCloudFailure(what, reply);
        return std::nullopt;
    }
    std::string why;
    std::optional<T> value = parse(reply.body, why);
    if (!value) {
        eng::Log("====ex=cloud " + what + ": a reply of the wrong shape (" + why + ")");
    }
    return value;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void LogCloudFailure(const std::string& what, const eng::HttpReply& reply) {
    if (!reply.transportOk) {
        eng::Log("====ex=cloud " + what + ": no answer (" + reply.error.substr(0, 200) + ")");
        return;
    }
    std::string why;
    // An error body that does not parse is no further problem: the line then carries the status
    // alone.
    const auto error = ParseErrorReply(reply.body, why);
    eng::Log("====ex=cloud " + what + ": status " + std::to_string(reply.status) +
             (error ? " " + error->error : std::string()));
}

void CloudClient::Send(eng::HttpRequest request, std::function<void(const eng::HttpReply&)> done) {
    // The request carries a weak pointer to the epoch, not a share in it. Once CancelAll replaces
    // the epoch or the client is destroyed, the pointer has expired and the reply is dropped, so
    // callbacks that captured this do not run on a dead client.
    http.Send(std::move(request),
              [alive = std::weak_ptr<int>(epoch), done = std::move(done)](const eng::HttpReply& r) {
                  if (!alive.expired()) {
                      done(r);
                  }
              });
}

void CloudClient::CancelAll() {
    // Letting go of the old epoch expires the weak pointers of earlier calls. The requests
    // themselves are not stopped here, calls sent from now on work as usual, and the ticket and
    // player stay.
    epoch = std::make_shared<int>(0);
}

void CloudClient::SetTicket(std::string newTicket, std::string playerId) {
    ticket = std::move(newTicket);
    player = std::move(playerId);
}

void CloudClient::Post(const std::string& path, std::string body, bool withTicket,
                       std::function<void(const eng::HttpReply&)> done) {
    eng::HttpRequest request;
    request.method = "POST";
    request.url = base + path;
    request.body = std::move(body);
    request.headers.emplace_back("Content-Type", "application/json");
    if (withTicket) {
        // The ticket is copied in now; a later SetTicket does not change a request already sent.
        request.headers.emplace_back("Authorization", "Ticket " + ticket);
        // The caller's callback gets its failed result first, and only then is the owner told to
        // log in again, so a retry started there comes after the failed call is finished with.
        done = [this, done = std::move(done)](const eng::HttpReply& reply) {
            done(reply);
            if (reply.transportOk && reply.status == 401 && ticketRefused) {
                ticketRefused();
            }
        };
    }
    request.maxReplyBytes = CloudLimits::MAX_BODY;
    Send(std::move(request), std::move(done));
}

// The token call sends a form, not JSON, so it bypasses Post. Under OAuth, redirectUri and
// verifier must belong to the same authorization request that produced the code.
void CloudClient::ExchangeCode(const std::string& code, const std::string& verifier,
                               const std::string& redirectUri,
                               std::function<void(std::optional<TokenReply>)> done) {
    eng::HttpRequest request;
    request.method = "POST";
    request.url = base + "/oauth/token";
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = eng::FormEncode({{"grant_type", "authorization_code"},
                                    {"code", code},
                                    {"redirect_uri", redirectUri},
                                    {"client_id", "klondike"},
                                    {"code_verifier", verifier}});
    request.maxReplyBytes = CloudLimits::MAX_BODY;
    Send(std::move(request), [done = std::move(done)](const eng::HttpReply& reply) {
        done(Checked<TokenReply>("token", reply, ParseTokenReply));
    });
}

void CloudClient::Profile(const std::string& accessToken,
                          std::function<void(std::optional<ProfileReply>)> done) {
    eng::HttpRequest request;
    request.url = base + "/me?fields=id,name,gender,picture,email";
    request.headers.emplace_back("Authorization", "Bearer " + accessToken);
    request.maxReplyBytes = CloudLimits::MAX_BODY;
    Send(std::move(request), [done = std::move(done)](const eng::HttpReply& reply) {
        done(Checked<ProfileReply>("profile", reply, ParseProfileReply));
    });
}

void CloudClient::Login(const std::string& accessToken, std::function<void(std::optional<LoginReply>)> done) {
    nlohmann::json body = {{"accessToken", accessToken}, {"createAccount", true}};
    // Sent without a ticket, since this call is what obtains one; a 401 here therefore does not
    // trigger ticketRefused.
    Post("/cloud/login", body.dump(), false, [this, done = std::move(done)](const eng::HttpReply& reply) {
        std::optional<LoginReply> r = Checked<LoginReply>("login", reply, ParseLoginReply);
        if (r) {
            // Stored before done runs, so the callback can call GetData or Update at once. A
            // failed login leaves the earlier ticket and player in place.
            SetTicket(r->ticket, r->playerId);
        }
        done(std::move(r));
    });
}

void CloudClient::GetData(std::function<void(std::optional<CloudEntries>)> done) {
    nlohmann::json body = {{"playerId", player}};
    Post("/cloud/data/get", body.dump(), true, [done = std::move(done)](const eng::HttpReply& reply) {
        done(Checked<CloudEntries>("read", reply, ParseDataReply));
    });
}

void CloudClient::Update(const CloudEntries& entries, std::function<void(UpdateResult)> done) {
    // Made an object explicitly: a default json value is null, and empty entries would then be
    // sent as null instead of {}.
    nlohmann::json data = nlohmann::json::object();
    for (const auto& [key, e] : entries) {
        data[key] = {{"value", e.value}, {"revision", e.revision}};
    }
    nlohmann::json body = {{"playerId", player}, {"data", std::move(data)}};
    Post("/cloud/data/update", body.dump(), true, [done = std::move(done)](const eng::HttpReply& reply) {
        // The kind starts as failed and changes only for a readable 200 reply or a 409, so a
        // transport error, another status and a malformed reply all come out as failed.
        UpdateResult result;
        std::string why;
        if (Ok(reply)) {
            if (auto revisions = ParseUpdateReply(reply.body, why)) {
                result.kind = UpdateResult::Kind::ok;
                result.revisions = std::move(*revisions);
            } else {
                eng::Log("====ex=cloud update: a reply of the wrong shape (" + why + ")");
            }
        } else if (reply.transportOk && reply.status == 409) {
            result.kind = UpdateResult::Kind::stale;
        } else {
            LogCloudFailure("update", reply);
        }
        done(std::move(result));
    });
}

void CloudClient::DownloadPicture(const std::string& url, std::size_t maxBytes,
                                  std::function<void(std::optional<std::string>)> done) {
    // The slash after base keeps out an address that merely begins with the same characters, such
    // as a longer host name.
    if (!StartsWith(url, base + "/") && !StartsWith(url, "https://")) {
        eng::Log("====ex=cloud picture: not from the service or https; not downloaded");
        // This refusal calls done before DownloadPicture returns, so the caller must be ready for
        // it by then.
        done(std::nullopt);
        return;
    }
    eng::HttpRequest request;
    request.url = url;
    request.maxReplyBytes = maxBytes;
    Send(std::move(request), [done = std::move(done)](const eng::HttpReply& reply) {
        // Just these eight leading bytes are compared; the rest of the picture is not decoded
        // here.
        static const std::string PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";
        if (!Ok(reply)) {
            LogCloudFailure("picture", reply);
            done(std::nullopt);
        } else if (!StartsWith(reply.body, PNG_SIGNATURE)) {
            eng::Log("====ex=cloud picture: not a PNG");
            done(std::nullopt);
        } else {
            done(reply.body);
        }
    });
}

} // namespace game
