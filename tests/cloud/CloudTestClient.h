// Speaking to a started cloud service as the game does: the sign-in form, the token, the login.
#pragma once

#include "tests/support/CloudService.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace cloud::test {

// The code verifier and S256 challenge of RFC 7636's appendix B, worked out independently of the
// service's own code.
inline const std::string VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
inline const std::string CHALLENGE = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
inline const std::string REDIRECT = "http://127.0.0.1:41234/callback";

// A folder of its own for each test, empty at the start and removed at the end; kept when the
// test failed, so the service's log (cloud.log) can be read. Declare it before the service.
struct ScratchFolder {
    ScratchFolder() {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "klondike-cloud-" + std::to_string(getpid()) + "-" + std::to_string(++counter) +
                           "-" + (info ? info->name() : "x");
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        if (!::testing::Test::HasFailure()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;
};

// The fields of the game's authorize request, as the page's form posts them back.
inline httplib::Params AuthorizeFields(const std::string& account, const std::string& password,
                                       const std::string& action = "allow") {
    return {{"response_type", "code"},
            {"client_id", "klondike"},
            {"redirect_uri", REDIRECT},
            {"scope", "public_profile email"},
            {"state", "s-1"},
            {"code_challenge", CHALLENGE},
            {"code_challenge_method", "S256"},
            {"account", account},
            {"password", password},
            {"action", action}};
}

// The Location a form post is answered with, exactly as sent: the library's client decodes it,
// which would hide a state that did not come back encoded.
inline std::string RawLocation(int port, const httplib::Params& form) {
    std::string body = httplib::detail::params_to_query_str(form);
    std::string request = "POST /oauth/authorize HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    std::size_t start = answer.find("\r\nLocation: ");
    if (start == std::string::npos) {
        return "";
    }
    start += 12;
    return answer.substr(start, answer.find("\r\n", start) - start);
}

// The query fields of a redirect's Location.
inline httplib::Params RedirectFields(const std::string& location) {
    httplib::Params fields;
    std::size_t query = location.find('?');
    if (query != std::string::npos) {
        httplib::detail::parse_query_text(location.substr(query + 1), fields);
    }
    return fields;
}

inline std::string Field(const httplib::Params& fields, const std::string& name) {
    auto found = fields.find(name);
    return found == fields.end() ? std::string("<none>") : found->second;
}

// Posts the sign-in form and answers the code from the redirect (empty when there was none).
inline std::string SignInCode(httplib::Client& client, const std::string& account,
                              const std::string& password) {
    auto res = client.Post("/oauth/authorize", AuthorizeFields(account, password));
    if (!res || res->status != 302) {
        return "";
    }
    auto fields = RedirectFields(res->get_header_value("Location"));
    return fields.count("code") ? fields.find("code")->second : "";
}

inline httplib::Result ExchangeCode(httplib::Client& client, const std::string& code,
                                    const std::string& verifier = VERIFIER,
                                    const std::string& redirect = REDIRECT) {
    return client.Post("/oauth/token", httplib::Params{{"grant_type", "authorization_code"},
                                                       {"code", code},
                                                       {"redirect_uri", redirect},
                                                       {"client_id", "klondike"},
                                                       {"code_verifier", verifier}});
}

// The whole sign-in; answers the access token (empty when any step failed).
inline std::string SignIn(httplib::Client& client, const std::string& account, const std::string& password) {
    auto res = ExchangeCode(client, SignInCode(client, account, password));
    if (!res || res->status != 200) {
        return "";
    }
    return nlohmann::json::parse(res->body).value("access_token", "");
}

inline nlohmann::json PostJson(httplib::Client& client, const std::string& path, const nlohmann::json& body,
                               const std::string& ticket, int& status) {
    httplib::Headers headers;
    if (!ticket.empty()) {
        headers.emplace("Authorization", "Ticket " + ticket);
    }
    auto res = client.Post(path.c_str(), headers, body.dump(), "application/json");
    status = res ? res->status : -1;
    return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
}

// A signed-in player of the cloud back-end.
struct Session {
    std::string ticket;
    std::string playerId;
};

inline Session Login(httplib::Client& client, const std::string& token) {
    int status = 0;
    auto body =
        PostJson(client, "/cloud/login", {{"accessToken", token}, {"createAccount", true}}, "", status);
    if (status != 200) {
        return {};
    }
    return {body.value("ticket", ""), body.value("playerId", "")};
}

// An account added and signed in on `service`, ready for cloud calls.
inline Session NewPlayer(testsupport::CloudService& service, const std::string& name) {
    if (!service.AddAccount(name, "pw-" + name)) {
        return {};
    }
    httplib::Client client(service.Url());
    return Login(client, SignIn(client, name, "pw-" + name));
}

inline nlohmann::json Entry(const std::string& value, int revision) {
    return {{"value", value}, {"revision", revision}};
}

} // namespace cloud::test
