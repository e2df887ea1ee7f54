// The sign-in provider over loopback: the authorization-code flow with PKCE, and what it refuses.
#include "tests/cloud/CloudTestClient.h"

#include "cloud/Service.h"

#include <gtest/gtest.h>

#include <fstream>

namespace cloud::test {
namespace {

using testsupport::CloudService;

// A 1x1 PNG: the signature, IHDR, IDAT and IEND.
const char TINY_PNG_BYTES[] =
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\rIDATx\x9c\x63\xf8\x0f\0\0\x01\x01\0\x05\x18\xd8N\0\0\0\0IEND\xae\x42\x60\x82";
const std::string TINY_PNG(TINY_PNG_BYTES, sizeof TINY_PNG_BYTES - 1);

std::filesystem::path WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string AuthorizeQuery(const httplib::Params& fields) {
    std::string query;
    for (const auto& [name, value] : fields) {
        query += (query.empty() ? "?" : "&") + name + "=" + httplib::detail::encode_query_param(value);
    }
    return "/oauth/authorize" + query;
}

httplib::Params GameRequest() {
    auto fields = AuthorizeFields("", "");
    for (const char* form : {"account", "password", "action"}) {
        fields.erase(form);
    }
    return fields;
}

TEST(CloudSignInTest, WholeFlowFromPageToPicture) {
    ScratchFolder folder;
    CloudService service(folder.path);
    ASSERT_TRUE(service.Running());
    auto png = WriteFile(folder.path / "face.png", TINY_PNG);
    ASSERT_TRUE(service.AddAccount("Alice", "correct horse", "alice@example.org", png));
    httplib::Client client(service.Url());

    auto page = client.Get(AuthorizeQuery(GameRequest()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("action=\"/oauth/authorize\""), std::string::npos);
    for (const char* name :
         {"name=\"account\"", "name=\"password\"", "value=\"allow\"", "value=\"cancel\"",
          "name=\"code_challenge\" value=\"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM\""}) {
        EXPECT_NE(page->body.find(name), std::string::npos) << name;
    }

    auto allowed = client.Post("/oauth/authorize", AuthorizeFields("Alice", "correct horse"));
    ASSERT_TRUE(allowed);
    ASSERT_EQ(allowed->status, 302);
    std::string location = allowed->get_header_value("Location");
    EXPECT_EQ(location.rfind(REDIRECT + "?", 0), 0u) << location;
    auto fields = RedirectFields(location);
    EXPECT_EQ(Field(fields, "state"), "s-1");

    auto token = ExchangeCode(client, Field(fields, "code"));
    ASSERT_TRUE(token);
    ASSERT_EQ(token->status, 200) << token->body;
    auto grant = nlohmann::json::parse(token->body);
    EXPECT_EQ(grant["token_type"], "bearer");
    EXPECT_EQ(grant["scope"], "public_profile email");
    EXPECT_EQ(grant["expires_in"], 60 * 24 * 3600);

    httplib::Headers bearer{{"Authorization", "Bearer " + grant["access_token"].get<std::string>()}};
    auto me = client.Get("/me?fields=id,name,gender,picture,email", bearer);
    ASSERT_TRUE(me);
    ASSERT_EQ(me->status, 200);
    auto profile = nlohmann::json::parse(me->body);
    EXPECT_EQ(profile["name"], "Alice");
    EXPECT_EQ(profile["email"], "alice@example.org");
    EXPECT_EQ(profile["gender"], "");
    EXPECT_FALSE(profile["id"].get<std::string>().empty());
    std::string url = profile["picture"]["data"]["url"];
    EXPECT_EQ(url, service.Url() + "/picture/" + profile["id"].get<std::string>());

    auto picture = client.Get(url.substr(service.Url().size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body, TINY_PNG);
}

TEST(CloudSignInTest, StateComesBackUnchangedAndThePageEscapesWhatItEchoes) {
    ScratchFolder folder;
    CloudService service(folder.path);
    ASSERT_TRUE(service.AddAccount("bob", "pw"));
    httplib::Client client(service.Url());
    const std::string state = "<script>alert(1)</script> & \"quoted\" 'single' =?&#";
    auto request = GameRequest();
    request.erase("state");
    request.emplace("state", state);

    auto page = client.Get(AuthorizeQuery(request));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    EXPECT_NE(
        page->body.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;quoted&quot; &#39;single&#39;"),
        std::string::npos);

    auto form = AuthorizeFields("<b>bob</b>", "wrong");
    form.erase("state");
    form.emplace("state", state);
    auto refused = client.Post("/oauth/authorize", form);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_FALSE(refused->has_header("Location"));
    EXPECT_EQ(refused->body.find("<b>bob</b>"), std::string::npos);
    EXPECT_NE(refused->body.find("&lt;b&gt;bob&lt;/b&gt;"), std::string::npos);

    form = AuthorizeFields("bob", "pw");
    form.erase("state");
    form.emplace("state", state);
    std::string location = RawLocation(service.Port(), form);
    EXPECT_EQ(location.find_first_of(" <>\"'#"), std::string::npos) << location;
    EXPECT_EQ(Field(RedirectFields(location), "state"), state);

    form = AuthorizeFields("bob", "", "cancel");
    auto cancelled = client.Post("/oauth/authorize", form);
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(cancelled->status, 302);
    auto fields = RedirectFields(cancelled->get_header_value("Location"));
    EXPECT_EQ(Field(fields, "error"), "access_denied");
    EXPECT_EQ(Field(fields, "state"), "s-1");
    EXPECT_EQ(Field(fields, "code"), "<none>");
}

// Each row changes one thing about a sign-in that would otherwise succeed.
TEST(CloudSignInTest, RefusedCodesAndRedirects) {
    ScratchFolder folder;
    CloudService service(folder.path);
    ASSERT_TRUE(service.AddAccount("carol", "pw"));
    httplib::Client client(service.Url());

    struct Case {
        const char* name;
        const char* field; // changed in the authorize request; empty: none
        std::string value;
        int authorizeStatus; // 302 with a code, 302 with an error, or 400 with no redirect
        std::string tokenVerifier;
        std::string tokenRedirect;
        bool reuseCode;
    };
    const std::vector<Case> cases{
        {"wrong verifier", "", "", 302, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXX", REDIRECT, false},
        {"verifier too short", "", "", 302, "short", REDIRECT, false},
        {"reused code", "", "", 302, VERIFIER, REDIRECT, true},
        {"other redirect at the token", "", "", 302, VERIFIER, "http://127.0.0.1:41235/callback", false},
        {"plain method", "code_challenge_method", "plain", 302, VERIFIER, REDIRECT, false},
        {"no challenge", "code_challenge", "", 302, VERIFIER, REDIRECT, false},
        {"unknown scope", "scope", "public_profile friends", 302, VERIFIER, REDIRECT, false},
        {"non-loopback redirect", "redirect_uri", "http://example.org:41234/callback", 400, "", "", false},
        {"https redirect", "redirect_uri", "https://127.0.0.1:41234/callback", 400, "", "", false},
        {"redirect through userinfo", "redirect_uri", "http://127.0.0.1:80@evil.example/", 400, "", "",
         false},
        {"unknown client", "client_id", "someone-else", 400, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = AuthorizeFields("carol", "pw");
        if (*c.field) {
            form.erase(c.field);
            form.emplace(c.field, c.value);
        }
        if (*c.field) {
            // The page refuses what its form would: it is never shown for a request that fails.
            auto query = form;
            for (const char* formOnly : {"account", "password", "action"}) {
                query.erase(formOnly);
            }
            auto page = client.Get(AuthorizeQuery(query));
            ASSERT_TRUE(page);
            EXPECT_EQ(page->status, c.authorizeStatus);
            EXPECT_EQ(page->body.find("<form"), std::string::npos);
        }
        auto res = client.Post("/oauth/authorize", form);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, c.authorizeStatus);
        if (c.authorizeStatus == 400) {
            EXPECT_FALSE(res->has_header("Location"));
            EXPECT_FALSE(nlohmann::json::parse(res->body).value("error", "").empty());
            continue;
        }
        auto fields = RedirectFields(res->get_header_value("Location"));
        if (*c.field) {
            // Refused at the authorize step: the game's listener hears why, and gets no code.
            EXPECT_NE(Field(fields, "error"), "<none>");
            EXPECT_EQ(Field(fields, "code"), "<none>");
            EXPECT_EQ(Field(fields, "state"), "s-1");
            continue;
        }
        std::string code = Field(fields, "code");
        std::string firstToken;
        Session firstSession;
        if (c.reuseCode) {
            auto first = ExchangeCode(client, code);
            ASSERT_TRUE(first);
            ASSERT_EQ(first->status, 200);
            firstToken = nlohmann::json::parse(first->body)["access_token"];
            firstSession = Login(client, firstToken);
            ASSERT_FALSE(firstSession.ticket.empty());
        }
        auto token = ExchangeCode(client, code, c.tokenVerifier, c.tokenRedirect);
        ASSERT_TRUE(token);
        EXPECT_EQ(token->status, 400);
        EXPECT_EQ(nlohmann::json::parse(token->body)["error"], "invalid_grant");
        // A code is spent by any try: not even the right verifier brings it back.
        auto retry = ExchangeCode(client, code);
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->status, 400);
        if (c.reuseCode) {
            // A replayed code means someone else holds it: what it was traded for is revoked.
            auto me = client.Get("/me?fields=id", {{"Authorization", "Bearer " + firstToken}});
            ASSERT_TRUE(me);
            EXPECT_EQ(me->status, 401);
            int status = 0;
            PostJson(client, "/cloud/data/get", {{"playerId", firstSession.playerId}}, firstSession.ticket,
                     status);
            EXPECT_EQ(status, 401);
        }
    }
}

TEST(CloudSignInTest, ProfileNeedsALiveTokenAndTheEmailScope) {
    ScratchFolder folder;
    CloudService service(folder.path);
    ASSERT_TRUE(service.AddAccount("dave", "pw", "dave@example.org"));
    httplib::Client client(service.Url());

    auto form = AuthorizeFields("dave", "pw");
    form.erase("scope");
    form.emplace("scope", "public_profile");
    auto allowed = client.Post("/oauth/authorize", form);
    ASSERT_TRUE(allowed);
    auto token = ExchangeCode(client, Field(RedirectFields(allowed->get_header_value("Location")), "code"));
    ASSERT_TRUE(token);
    ASSERT_EQ(token->status, 200);
    std::string accessToken = nlohmann::json::parse(token->body)["access_token"];

    auto me = client.Get("/me?fields=id,name,email,picture", {{"Authorization", "Bearer " + accessToken}});
    ASSERT_TRUE(me);
    ASSERT_EQ(me->status, 200);
    auto profile = nlohmann::json::parse(me->body);
    EXPECT_EQ(profile["name"], "dave");
    EXPECT_FALSE(profile.contains("email"));
    EXPECT_FALSE(profile.contains("picture")) << "an account without a picture points at none";

    for (const std::string& header :
         {std::string("Bearer wrong"), std::string(""), "Ticket " + accessToken}) {
        SCOPED_TRACE(header);
        httplib::Headers headers;
        if (!header.empty()) {
            headers.emplace("Authorization", header);
        }
        auto refused = client.Get("/me?fields=id", headers);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401);
    }
    auto missing = client.Get("/picture/" + profile["id"].get<std::string>());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(CloudSignInTest, AddAccountRefusesWhatItCannotKeep) {
    ScratchFolder folder;
    CloudService service(folder.path);
    std::string big = TINY_PNG + std::string(300 * 1024, '\0');
    EXPECT_FALSE(service.AddAccount("erin", "pw", "", WriteFile(folder.path / "big.png", big)));
    EXPECT_FALSE(service.AddAccount("erin", "pw", "",
                                    WriteFile(folder.path / "text.png", "not a picture at all, honest")));
    EXPECT_FALSE(service.AddAccount("erin", ""));
    EXPECT_TRUE(service.AddAccount("erin", "pw"));
    EXPECT_FALSE(service.AddAccount("erin", "other")); // the name is taken
}

TEST(CloudSignInTest, OnlyLoopbackRedirectsAreValid) {
    struct Case {
        const char* uri;
        bool valid;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/callback", true},
        {"http://[::1]:1/", true},
        {"http://127.0.0.1:65535/a/b?x=1", true},
        {"http://127.0.0.1/callback", false},           // no port
        {"http://127.0.0.1:0/callback", false},         // port 0
        {"http://127.0.0.1:65536/callback", false},     // beyond the ports
        {"http://127.0.0.1:8080", false},               // no path
        {"http://localhost:8080/callback", false},      // a name, not the loopback literal
        {"http://127.0.0.1.evil.example:8080/", false}, // a host that only starts like it
        {"http://127.0.0.1:8080@evil.example/", false}, // userinfo
        {"https://127.0.0.1:8080/callback", false},
        {"HTTP://127.0.0.1:8080/callback", false},
        {"http://127.0.0.1:8080/callback#frag", false},
        {"http://127.0.0.1:8080/call back", false},
        {"http://127.0.0.1:8080/\"><script>", false},
        {"http://[::1]/callback", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidLoopbackRedirect(c.uri), c.valid) << c.uri;
    }
}

} // namespace
} // namespace cloud::test
