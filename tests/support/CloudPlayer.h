// A player of the cloud service outside the game: signs in by hand and reads or writes the record,
// waiting for each answer (for scenario tests and benchmarks).
#pragma once

#include "engine/net/Http.h"
#include "engine/net/Pkce.h"
#include "engine/net/Url.h"
#include "game/app/SignInScript.h"
#include "game/settings/CloudClient.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

// Turns the callback interface of the HTTP client into blocking calls: Wait starts a request, then
// polls on the calling thread until the callback has run. SignIn goes through the OAuth code flow
// with PKCE, from page to form to code to token to login, and stops at the first missing reply.
// Read and Update take no credentials of their own, so they are meant to follow SignIn on the same
// object.
class CloudPlayer {
  public:
    explicit CloudPlayer(std::string serviceUrl)
        : url(std::move(serviceUrl)), http(eng::MakeCurlHttpClient()), client(*http, url) {}

    // The browser's part (the page, its form with action=allow) and the game's (the code's exchange
    // and the cloud login); false when any step fails.
    bool SignIn(const std::string& account, const std::string& password) {
        // The page request carries only the hash of this verifier. The verifier itself goes out
        // with the code exchange, so both steps must use the same one.
        const std::string verifier = eng::RandomUrlSafe(32);
        // Nothing has to listen here, because the code is read from the Location header of the
        // form's reply. The exchange sends the same string again, as OAuth wants the two to match.
        const std::string redirect = "http://127.0.0.1:9/callback";
        eng::HttpRequest page;
        page.url = url + "/oauth/authorize?" +
                   eng::FormEncode({{"response_type", "code"},
                                    {"client_id", "klondike"},
                                    {"redirect_uri", redirect},
                                    {"scope", "public_profile email"},
                                    {"state", "s"},
                                    {"code_challenge", eng::PkceChallengeS256(verifier)},
                                    {"code_challenge_method", "S256"}});
        const eng::HttpReply shown = Call(std::move(page));
        // The hidden fields are sent back as the page gave them. The typed values are set
        // afterwards, so they win over a hidden field of the same name.
        std::map<std::string, std::string> form;
        for (const auto& [name, value] : game::HiddenFormFields(shown.body)) {
            form[name] = value;
        }
        form["account"] = account;
        form["password"] = password;
        form["action"] = "allow";
        eng::HttpRequest post;
        post.method = "POST";
        post.url = url + "/oauth/authorize";
        post.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        post.body = eng::FormEncode(form);
        const std::string location = Call(std::move(post)).Header("location");
        // A location ending in "/callback?code=abc&state=s" gives "abc". Without a '?' the code is
        // empty and the exchange is still tried with it.
        const std::size_t query = location.find('?');
        const std::string code =
            query == std::string::npos ? "" : eng::ParseQuery(location.substr(query))["code"];
        std::optional<game::TokenReply> token;
        Wait([&](auto done) {
            // Locals are captured by reference because Wait keeps this frame alive until the
            // callback has run; done is copied because the outer lambda may have returned by then.
            client.ExchangeCode(code, verifier, redirect, [&, done](std::optional<game::TokenReply> t) {
                token = std::move(t);
                done();
            });
        });
        if (!token) {
            return false;
        }
        std::optional<game::LoginReply> login;
        Wait([&](auto done) {
            client.Login(token->accessToken, [&, done](std::optional<game::LoginReply> l) {
                login = std::move(l);
                done();
            });
        });
        return login.has_value();
    }

    // The record with its revisions; nullopt when the read fails.
    std::optional<game::CloudEntries> Read() {
        std::optional<game::CloudEntries> record;
        Wait([&](auto done) {
            client.GetData([&, done](std::optional<game::CloudEntries> r) {
                record = std::move(r);
                done();
            });
        });
        return record;
    }

    game::CloudClient::UpdateResult::Kind Update(const game::CloudEntries& entries) {
        auto kind = game::CloudClient::UpdateResult::Kind::failed;
        Wait([&](auto done) {
            client.Update(entries, [&, done](game::CloudClient::UpdateResult r) {
                kind = r.kind;
                done();
            });
        });
        return kind;
    }

  private:
    eng::HttpReply Call(eng::HttpRequest request) {
        eng::HttpReply reply;
        Wait([&](auto done) {
            http->Send(std::move(request), [&, done](const eng::HttpReply& r) {
                reply = r;
                done();
            });
        });
        return reply;
    }
    // Starts a call and polls until it says it is done (every call gets its one callback).
    template <class Start> void Wait(Start start) {
        // The callback writes to this local, so it must come exactly once and before the return.
        // The loop has no time limit of its own.
        bool finished = false;
        start([&finished] { finished = true; });
        while (!finished) {
            http->Poll();
            // Checked again so that a call finished by this poll returns without the extra 200
            // microseconds.
            if (!finished) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }

    // Members are initialised in this order, and client is built from the other two, so it must
    // stay last.
    std::string url;
    std::unique_ptr<eng::HttpClient> http;
    game::CloudClient client;
};

} // namespace testsupport
