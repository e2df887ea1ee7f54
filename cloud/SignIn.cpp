// The sign-in provider's routes: the authorize page and its form, the token exchange, the profile
// and the profile picture.
#include "cloud/Crypto.h"
#include "cloud/Http.h"
#include "cloud/Service.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace cloud {

namespace {

// Signs a player in with an authorization code bound to a challenge. GetAuthorize checks the
// game's request and shows a form that carries it along; PostAuthorize checks it again, tests the
// password and redirects to the game with a short-lived code. PostToken spends that code, once the
// verifier fits the stored challenge, for a bearer token, which GetMe takes for the profile fields
// its scope allows. The handlers share only the ServiceContext, and what passes between requests
// lives in the store, with codes and tokens kept there as SHA-256 hashes.
constexpr std::size_t CODE_BYTES = 32;
constexpr std::size_t TOKEN_BYTES = 32;
// A SHA-256 digest is 32 bytes, or 256 bits; base64url carries 6 bits a character, so without
// padding it takes 43 characters (42 would hold only 252 bits).
constexpr std::size_t S256_CHALLENGE_LENGTH = 43;

// What the authorize page and its form carry from the game's request.
struct AuthorizeRequest {
    std::string clientId;
    std::string redirectUri;
    std::string scope; // normalised
    std::string state;
    // Tells an empty state from an absent one: "state=" is sent back as an empty field, while a
    // request without state gets none back.
    bool hasState = false;
    std::string challenge;
};

// The outcome of reading an authorize request: either an error answered here (bad client or
// redirect: 400, nothing redirected), an error sent back to the game's redirect, or the request.
struct AuthorizeCheck {
    // Empty means the 400 is already written and the handler must just return. When redirectError
    // is set too, the request is there for its redirect and state only, and its scope and
    // challenge are still empty.
    std::optional<AuthorizeRequest> request;
    std::string redirectError; // set when the game's redirect should hear of it
    std::string redirectMessage;
};

// True for empty text as well, so the caller's length test is what refuses an empty challenge.
bool Base64UrlText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

std::string RedirectWith(const std::string& uri,
                         const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out = uri;
    char separator = uri.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : fields) {
        out += separator;
        out += name + "=" + EncodeQueryValue(value);
        separator = '&';
    }
    return out;
}

// Browsers follow a 302 from a form post with a GET, so the password is not posted on to the
// game's listener. The location may hold a fresh code, hence no-store.
void Redirect(httplib::Response& res, const std::string& location) {
    res.status = 302;
    res.set_header("Location", location);
    res.set_header("Cache-Control", "no-store");
}

// Reads and checks the fields every authorize request carries; answers the 400 itself when the
// client or redirect is bad, and then leaves both the request and the redirect error empty.
AuthorizeCheck CheckAuthorize(const httplib::Request& req, httplib::Response& res,
                              const ServiceContext& context) {
    AuthorizeCheck check;
    auto clientId = SingleField(req, "client_id");
    const auto& clients = context.settings.clients;
    // The client and the redirect are tested before anything else, because until both hold there
    // is no address an error may be sent to. Moving a later check above them would leave
    // RedirectError without a checked target.
    if (!clientId || std::find(clients.begin(), clients.end(), *clientId) == clients.end()) {
        SendError(res, 400, "invalid_client", "client_id is missing or not a known client");
        return check;
    }
    auto redirectUri = SingleField(req, "redirect_uri");
    if (!redirectUri || !ValidLoopbackRedirect(*redirectUri)) {
        SendError(res, 400, "invalid_redirect_uri",
                  "redirect_uri must be http://127.0.0.1:PORT/PATH or http://[::1]:PORT/PATH");
        return check;
    }
    AuthorizeRequest request{*clientId, *redirectUri, "", "", false, ""};
    // has_param separates a missing state, which is allowed, from one that SingleField will not
    // read because it is repeated.
    if (req.has_param("state")) {
        auto state = SingleField(req, "state");
        if (!state) {
            check.redirectError = "invalid_request";
            check.redirectMessage = "state given more than once";
            check.request = request; // the redirect, without a state
            return check;
        }
        request.state = *state;
        request.hasState = true;
    }
    // Stored before the remaining checks so that their errors can go to the game's redirect
    // together with its state. This is a copy: later changes must go to check.request, not to the
    // local request.
    check.request = request;
    auto responseType = SingleField(req, "response_type");
    auto scope = SingleField(req, "scope");
    auto method = SingleField(req, "code_challenge_method");
    auto challenge = SingleField(req, "code_challenge");
    // A missing scope and one that NormalScope refuses both end up empty here and get the same
    // invalid_scope answer.
    std::optional<std::string> normal = scope ? NormalScope(*scope) : std::nullopt;
    if (!responseType || *responseType != "code") {
        check.redirectError = "unsupported_response_type";
        check.redirectMessage = "response_type must be code";
    } else if (!normal) {
        check.redirectError = "invalid_scope";
        check.redirectMessage = "scope must hold public_profile and may hold email";
    } else if (!method || *method != "S256") {
        check.redirectError = "invalid_request";
        check.redirectMessage = "code_challenge_method must be S256";
    } else if (!challenge || challenge->size() != S256_CHALLENGE_LENGTH || !Base64UrlText(*challenge)) {
        check.redirectError = "invalid_request";
        check.redirectMessage = "code_challenge must be an S256 challenge";
    } else {
        // Filled in only when every check has passed. The normalised scope is kept rather than the
        // game's own spelling, so the form, the code and the token all carry the same text.
        check.request->scope = *normal;
        check.request->challenge = *challenge;
    }
    return check;
}

// Sends the error to the game instead of showing it. The request must come from CheckAuthorize,
// which has tested its redirectUri; the state goes back with the error so the game can match it to
// its own attempt.
void RedirectError(httplib::Response& res, const AuthorizeRequest& request, const std::string& error,
                   const std::string& message) {
    std::vector<std::pair<std::string, std::string>> fields{{"error", error}, {"error_description", message}};
    if (request.hasState) {
        fields.emplace_back("state", request.state);
    }
    Redirect(res, RedirectWith(request.redirectUri, fields));
}

// Hashed once and kept, since HashPassword is slow. A local static is initialised by one thread
// while others wait, so concurrent sign-ins can share it.
const std::string& DecoyHash() {
    static const std::string DECOY = HashPassword("decoy");
    return DECOY;
}

// Writes the sign-in form, for the first visit (200, no error line) and again after a wrong
// password (401, with the account name filled in). The password is never put back into the page.
// Values that came with the request go through EscapeHtml before they enter the markup.
void SendPage(httplib::Response& res, int status, const AuthorizeRequest& request, const std::string& account,
              const std::string& errorLine) {
    auto hidden = [](const char* name, const std::string& value) {
        return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" + EscapeHtml(value) +
               "\">\n";
    };
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Sign in to Klondike</title>\n"
                       "<style>body{font-family:sans-serif;max-width:22em;margin:3em auto;padding:0 1em}"
                       "label,input{display:block;width:100%;margin:.4em 0}button{margin:.6em .4em 0 0}"
                       ".error{color:#b00020}</style></head><body>\n"
                       "<h1>Sign in</h1>\n<p><b>" +
                       EscapeHtml(request.clientId) + "</b> asks to see your public profile" +
                       (request.scope.find("email") != std::string::npos ? " and e-mail address" : "") +
                       ".</p>\n";
    if (!errorLine.empty()) {
        html += "<p class=\"error\">" + EscapeHtml(errorLine) + "</p>\n";
    }
    html += "<form method=\"post\" action=\"/oauth/authorize\">\n"
            "<label>Account <input name=\"account\" autocomplete=\"username\" value=\"" +
            EscapeHtml(account) +
            "\"></label>\n"
            "<label>Password <input name=\"password\" type=\"password\" autocomplete=\"current-password\">"
            "</label>\n";
    // The hidden fields rebuild the authorize request, so the post passes through CheckAuthorize
    // just as the first visit did and nothing has to be remembered between the two. The response
    // type and challenge method are literals because that check lets no other value through.
    html += hidden("response_type", "code");
    html += hidden("client_id", request.clientId);
    html += hidden("redirect_uri", request.redirectUri);
    html += hidden("scope", request.scope);
    // Left out when the game sent none; an empty hidden field would come back as a given state and
    // be echoed to the game.
    if (request.hasState) {
        html += hidden("state", request.state);
    }
    html += hidden("code_challenge", request.challenge);
    html += hidden("code_challenge_method", "S256");
    html += "<button name=\"action\" value=\"allow\" type=\"submit\">Allow</button>\n"
            "<button name=\"action\" value=\"cancel\" type=\"submit\">Cancel</button>\n"
            "</form></body></html>\n";
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // With default-src 'none' the page can run no script and load nothing; the inline style block
    // is the one exception. frame-ancestors and X-Frame-Options both keep it out of other pages'
    // frames, the second for browsers that do not know the first.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    res.set_header("X-Frame-Options", "DENY");
    // The page's address holds the game's whole request in its query, so no Referer is sent from
    // it.
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_content(html, "text/html; charset=utf-8");
}

void GetAuthorize(const httplib::Request& req, httplib::Response& res, ServiceContext& context) {
    AuthorizeCheck check = CheckAuthorize(req, res, context);
    // No request means that CheckAuthorize has written the 400; writing to the response again
    // would replace it.
    if (!check.request) {
        return;
    }
    if (!check.redirectError.empty()) {
        RedirectError(res, *check.request, check.redirectError, check.redirectMessage);
        return;
    }
    SendPage(res, 200, *check.request, "", "");
}

void PostAuthorize(const httplib::Request& req, httplib::Response& res, ServiceContext& context) {
    AuthorizeCheck check = CheckAuthorize(req, res, context);
    if (!check.request) {
        return;
    }
    const AuthorizeRequest& request = *check.request;
    if (!check.redirectError.empty()) {
        RedirectError(res, request, check.redirectError, check.redirectMessage);
        return;
    }
    auto action = SingleField(req, "action");
    // Cancel is handled before the account and password are read, so a player can decline with an
    // empty form.
    if (action && *action == "cancel") {
        RedirectError(res, request, "access_denied", "the player declined");
        return;
    }
    if (!action || *action != "allow") {
        SendError(res, 400, "bad_request", "action must be allow or cancel");
        return;
    }
    // Missing or repeated fields become empty strings and take the same path as a wrong password.
    std::string name = SingleField(req, "account").value_or("");
    std::string password = SingleField(req, "password").value_or("");
    std::optional<Account> account;
    context.store.Transact([&](StoreTransaction& tx) { account = tx.AccountByName(name); });
    // An unknown account costs the same hash as a known one, so the time taken does not tell
    // which names exist. The slow hash runs outside the store's lock.
    bool ok = PasswordMatches(password, account ? account->passwordHash : DecoyHash()) && account;
    // The hash test stands first in the expression above, so it also runs for an unknown name. The
    // account test after it refuses a sign-in whose password happens to match the decoy, and makes
    // account->id usable below.
    if (!ok) {
        SendPage(res, 401, request, name, "Wrong account or password.");
        return;
    }
    std::string code = RandomSecret(CODE_BYTES);
    // PostToken compares the client, redirect and challenge held here with what the exchange
    // sends. The account and scope are taken from here alone, so the exchange cannot widen them.
    CodeGrant grant{account->id, request.clientId, request.redirectUri, request.challenge, request.scope};
    context.store.Transact([&](StoreTransaction& tx) {
        // The store gets only the hash, while the code itself goes out in the redirect. With the
        // default lifetime of 60, a code made at second 1000 expires at 1060: it still works at
        // 1059 and no longer at 1060.
        tx.AddCode(Sha256Hex(code), grant, UnixNow() + context.settings.lifetimes.code);
    });
    std::vector<std::pair<std::string, std::string>> fields{{"code", code}};
    if (request.hasState) {
        fields.emplace_back("state", request.state);
    }
    Redirect(res, RedirectWith(request.redirectUri, fields));
}

void PostToken(const httplib::Request& req, httplib::Response& res, ServiceContext& context) {
    auto grantType = SingleField(req, "grant_type");
    if (!grantType || *grantType != "authorization_code") {
        SendError(res, 400, "unsupported_grant_type", "grant_type must be authorization_code");
        return;
    }
    auto code = SingleField(req, "code");
    auto redirectUri = SingleField(req, "redirect_uri");
    auto clientId = SingleField(req, "client_id");
    auto verifier = SingleField(req, "code_verifier");
    if (!code || !redirectUri || !clientId || !verifier) {
        SendError(res, 400, "invalid_request",
                  "code, redirect_uri, client_id and code_verifier are each needed once");
        return;
    }
    // Made before the transaction, so no random bytes are drawn while the store is locked. If the
    // exchange fails, the token is dropped without being stored or sent.
    std::string token = RandomSecret(TOKEN_BYTES);
    // Doubles as the success flag: it is set only after AddToken has returned, and stays empty on
    // any mismatch.
    std::optional<std::string> scope;
    context.store.Transact([&](StoreTransaction& tx) {
        // Any try spends the code, even one where the rest does not match: a code is tried once.
        std::string codeHash = Sha256Hex(*code);
        std::optional<CodeGrant> grant = tx.SpendCode(codeHash, UnixNow());
        // A mismatch must return, not throw. A normal return lets Transact commit the spent mark,
        // while an exception would roll it back and leave the code open to another try.
        if (!grant || grant->clientId != *clientId || grant->redirectUri != *redirectUri ||
            !VerifierMatches(*verifier, grant->challenge)) {
            return;
        }
        // The code's hash is stored with the token so that SpendCode can find and delete the token
        // if the same code turns up again.
        tx.AddToken(Sha256Hex(token), TokenGrant{grant->accountId, grant->scope},
                    UnixNow() + context.settings.lifetimes.token, codeHash);
        scope = grant->scope;
    });
    // One answer covers every cause, so the caller does not learn which of the values was wrong.
    if (!scope) {
        SendError(res, 400, "invalid_grant",
                  "the code is unknown, used or expired, or the verifier, client or redirect does not match");
        return;
    }
    nlohmann::ordered_json body;
    body["access_token"] = token;
    body["token_type"] = "bearer";
    // A duration in seconds, not a point in time: 5184000 with the default of 60 days.
    body["expires_in"] = context.settings.lifetimes.token;
    body["scope"] = *scope;
    SendJson(res, body);
}

// The Host the request named, when it is a plain host[:port]; otherwise the service's own address.
std::string LinkAddress(const httplib::Request& req, const ServiceContext& context) {
    // The header comes from the client and ends up inside a URL, so its length and characters are
    // tested first. A slash, "@", quote or space makes the link fall back to the service's own
    // address; the brackets and colons let "[::1]:8723" through.
    std::string host = req.get_header_value("Host");
    bool plain = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == ':' || c == '[' || c == ']';
    });
    return plain ? host : context.ownAddress;
}

void GetMe(const httplib::Request& req, httplib::Response& res, ServiceContext& context) {
    auto token = Credential(req, "Bearer");
    if (!token) {
        SendError(res, 401, "invalid_token", "an Authorization: Bearer token is needed");
        return;
    }
    std::optional<TokenGrant> grant;
    std::optional<Account> account;
    bool hasPicture = false;
    // Token, account and picture are read in one transaction, so they describe the same moment.
    // The results are copied out and the reply is built after the lock is released.
    context.store.Transact([&](StoreTransaction& tx) {
        grant = tx.FindToken(Sha256Hex(*token), UnixNow());
        if (grant) {
            account = tx.AccountById(grant->accountId);
        }
        if (account) {
            hasPicture = tx.Picture(account->publicId).has_value();
        }
    });
    if (!grant || !account) {
        SendError(res, 401, "invalid_token", "the token is unknown or expired");
        return;
    }
    std::string fields = req.has_param("fields") ? req.get_param_value("fields") : "id,name";
    // A plain substring test is enough, because the stored scope came from NormalScope and is
    // either "public_profile" or "public_profile email".
    bool emailGranted = grant->scope.find("email") != std::string::npos;
    // Starts as an object, so a request that names no known field gets {} and not null.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    std::size_t start = 0;
    // Walks the comma-separated list. For "id,name" end is 2, giving "id", and start becomes 3; no
    // further comma is found, so end is the size, 7, giving "name", and start becomes 8, which
    // ends the loop. Empty, unknown and ungranted names match no branch and are skipped silently.
    while (start <= fields.size()) {
        std::size_t end = std::min(fields.find(',', start), fields.size());
        std::string field = fields.substr(start, end - start);
        start = end + 1;
        if (field == "id") {
            body["id"] = account->publicId;
        } else if (field == "name") {
            body["name"] = account->name;
        } else if (field == "gender") {
            body["gender"] = account->gender;
        } else if (field == "email" && emailGranted) {
            body["email"] = account->email;
        } else if (field == "picture" && hasPicture) {
            // An account without a picture has none to point at: the game keeps its own.
            body["picture"]["data"]["url"] =
                "http://" + LinkAddress(req, context) + "/picture/" + account->publicId;
        }
    }
    SendJson(res, body);
}

void GetPicture(const httplib::Request& req, httplib::Response& res, ServiceContext& context) {
    // The route's pattern has already limited the id to 1 to 64 letters, digits, "_" or "-".
    std::string id = req.matches[1];
    std::optional<std::string> png;
    context.store.Transact([&](StoreTransaction& tx) { png = tx.Picture(id); });
    if (!png) {
        SendError(res, 404, "not_found", "no picture here");
        return;
    }
    // Clients may reuse the picture for an hour, so a changed one can take that long to show.
    res.set_header("Cache-Control", "max-age=3600");
    res.set_content(*png, "image/png");
}

} // namespace

bool ValidLoopbackRedirect(std::string_view uri) {
    std::string_view rest = uri;
    constexpr std::string_view SCHEME = "http://";
    // substr from position 0 clamps to what is there, so a short input compares unequal here and
    // below and does not throw.
    if (rest.substr(0, SCHEME.size()) != SCHEME) {
        return false;
    }
    rest.remove_prefix(SCHEME.size());
    // The colon is part of the match, which makes the port mandatory and refuses longer hosts such
    // as "127.0.0.1.example". "localhost" is refused too.
    if (rest.substr(0, 10) == "127.0.0.1:") {
        rest.remove_prefix(10);
    } else if (rest.substr(0, 6) == "[::1]:") {
        rest.remove_prefix(6);
    } else {
        return false;
    }
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        ++digits;
    }
    int port = 0;
    // At most five digits keeps the value within int. "70000" passes the digit count and fails the
    // range; "0" fails port < 1.
    if (digits == 0 || digits > 5 ||
        std::from_chars(rest.data(), rest.data() + digits, port).ec != std::errc() || port < 1 ||
        port > 65535) {
        return false;
    }
    rest.remove_prefix(digits);
    if (rest.empty() || rest.front() != '/') {
        return false;
    }
    // URI characters only (RFC 3986), and no fragment: the code must reach the game's listener.
    static constexpr std::string_view ALLOWED = "-._~:/?[]@!$&'()*+,;=%";
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               ALLOWED.find(c) != std::string_view::npos;
    });
}

std::optional<std::string> NormalScope(std::string_view scope) {
    bool profile = false;
    bool email = false;
    std::size_t start = 0;
    // Splits at each space or comma. "email, public_profile" gives "email", an empty word between
    // the comma and the space, then "public_profile", and the answer is "public_profile email".
    // Order and repeats do not matter, since words only set flags.
    while (start <= scope.size()) {
        std::size_t end = std::min(scope.find_first_of(" ,", start), scope.size());
        std::string_view word = scope.substr(start, end - start);
        start = end + 1;
        if (word.empty()) {
            continue;
        }
        if (word == "public_profile") {
            profile = true;
        } else if (word == "email") {
            email = true;
        } else {
            return std::nullopt;
        }
    }
    if (!profile) {
        return std::nullopt;
    }
    return email ? "public_profile email" : "public_profile";
}

void AddSignInRoutes(httplib::Server& server, ServiceContext& context) {
    DecoyHash(); // made now, so the first failed sign-in is not the slow one
    // The handlers hold the context by reference, so it must outlive the server's last request.
    server.Get("/oauth/authorize", [&](const auto& req, auto& res) { GetAuthorize(req, res, context); });
    server.Post("/oauth/authorize", [&](const auto& req, auto& res) { PostAuthorize(req, res, context); });
    server.Post("/oauth/token", [&](const auto& req, auto& res) { PostToken(req, res, context); });
    server.Get("/me", [&](const auto& req, auto& res) { GetMe(req, res, context); });
    server.Get(R"(/picture/([A-Za-z0-9_-]{1,64}))",
               [&](const auto& req, auto& res) { GetPicture(req, res, context); });
}

} // namespace cloud
