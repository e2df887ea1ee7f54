// The browser sign-in: the authorize page in the system's browser, the redirect caught on loopback.
#include "game/settings/FBSdk.h"

#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/LoopbackListener.h"
#include "engine/net/Pkce.h"
#include "engine/net/Url.h"
#include "game/settings/CloudClient.h"
#include "game/settings/FBManager.h"

namespace game {

// Runs one browser sign-in at a time and reports its result through a callback.
// LogInWithReadPermissions opens a loopback listener and sends the browser to the service's
// authorize page; Update polls for the redirect each frame, checks it and exchanges its code for a
// token through FBManager's client. The Attempt holds everything one sign-in needs, so dropping it
// ends the sign-in. Finish reports the outcome, while Cancel drops the attempt without calling
// back.
struct FBSdk::Attempt {
    std::function<void(std::optional<FBLoginResult>)> done;
    std::unique_ptr<eng::LoopbackListener> listener;
    // The verifier stays here until the code is exchanged; the browser gets only the challenge
    // derived from it.
    std::string verifier, state, redirectUri, scope;
    // In frame time, like Now().
    double deadline = 0;
    bool exchanging = false;
    bool failedAtStart = false; // told on the next frame, so the caller has set up what it shows first
};

FBSdk::FBSdk() = default;
FBSdk::~FBSdk() = default;

void FBSdk::Init() {
    FBSdk::Instance();
}

namespace {

double Now() {
    eng::Engine* engine = eng::Engine::Current();
    return engine ? engine->Time().time : 0;
}

} // namespace

void FBSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                     std::function<void(std::optional<FBLoginResult>)> done) {
    // An earlier attempt is dropped and its callback is never called.
    Cancel();
    auto a = std::make_unique<Attempt>();
    a->done = std::move(done);
    FBManager* fb = FBManager::Instance();
    const std::string service = FBManager::ServiceUrl();
    eng::Engine* engine = eng::Engine::Current();
    a->verifier = eng::RandomUrlSafe(32);
    a->state = eng::RandomUrlSafe(16);
    eng::LoopbackOptions options;
    options.path = "/callback";
    // Accepts a redirect only if it has no error and carries this attempt's state. The state is
    // copied, so the test does not refer back to the attempt.
    options.accept = [state = a->state](const eng::LoopbackRequest& r) {
        auto s = r.query.find("state");
        return !r.query.contains("error") && s != r.query.end() && s->second == state;
    };
    a->listener = std::make_unique<eng::LoopbackListener>();
    // Opening the listener comes last in the chain, so it is tried only when everything else is
    // present.
    if (!fb || service.empty() || !engine || !engine->GetServices().backend || a->verifier.empty() ||
        a->state.empty() || !a->listener->Open(options)) {
        eng::Log("====ex=sign-in: no loopback listener, no random source or no service");
        a->failedAtStart = true;
        attempt = std::move(a);
        return;
    }
    // Kept because the exchange must name the same redirect address as the authorize request.
    a->redirectUri = a->listener->RedirectUri();
    // Joined with single spaces: "public_profile" and "email" become "public_profile email".
    for (const std::string& p : permissions) {
        a->scope += (a->scope.empty() ? "" : " ") + p;
    }
    const std::string url = service + "/oauth/authorize?response_type=code&client_id=klondike&redirect_uri=" +
                            eng::UrlEncode(a->redirectUri) + "&scope=" + eng::UrlEncode(a->scope) +
                            "&state=" + eng::UrlEncode(a->state) +
                            "&code_challenge=" + eng::PkceChallengeS256(a->verifier) +
                            "&code_challenge_method=S256";
    a->deadline = Now() + WAIT_SECONDS;
    // The attempt is in place and listening before the browser opens, so a quick redirect is not
    // missed.
    attempt = std::move(a);
    engine->GetServices().backend->OpenUrl(url);
    eng::Log("sign-in: the browser opened at the service's sign-in page");
}

void FBSdk::Cancel() {
    attempt.reset();
}

void FBSdk::Update() {
    // Once the exchange runs, neither the deadline nor the listener matters; the client's reply
    // finishes the attempt.
    if (!attempt || attempt->exchanging) {
        return;
    }
    if (attempt->failedAtStart) {
        Finish(std::nullopt);
        return;
    }
    if (Now() > attempt->deadline) {
        eng::Log("====ex=sign-in: no answer from the browser in time");
        Finish(std::nullopt);
        return;
    }
    std::optional<eng::LoopbackRequest> redirect = attempt->listener->Poll();
    if (!redirect) {
        return;
    }
    // One redirect decides the attempt, so the listener closes before the answer is examined.
    attempt->listener->Close();
    auto field = [&](const char* name) {
        auto it = redirect->query.find(name);
        return it == redirect->query.end() ? std::string() : it->second;
    };
    FBLoginResult result;
    // The state is compared before anything else, so an error or code from a foreign redirect is
    // not taken as this sign-in's answer.
    if (field("state") != attempt->state) {
        result.error = "the redirect's state is not this sign-in's";
        Finish(result);
        return;
    }
    if (const std::string error = field("error"); !error.empty()) {
        // A refusal by the player is a cancellation with no error text; other errors are kept, cut
        // to 64 characters.
        result.cancelled = error == "access_denied";
        result.error = result.cancelled ? "" : error.substr(0, 64);
        Finish(result);
        return;
    }
    const std::string code = field("code");
    CloudClient* client = FBManager::Instance() ? FBManager::Instance()->Client() : nullptr;
    if (code.empty() || !client) {
        result.error = code.empty() ? "the redirect holds no code" : "no service";
        Finish(result);
        return;
    }
    attempt->exchanging = true;
    // Remembers which attempt asked. The pointer is only compared, never followed, because the
    // attempt may be gone when the reply comes.
    Attempt* waiting = attempt.get();
    client->ExchangeCode(
        code, attempt->verifier, attempt->redirectUri, [this, waiting](std::optional<TokenReply> token) {
            if (attempt.get() != waiting) {
                return; // cancelled meanwhile
            }
            FBLoginResult r;
            if (!token) {
                r.error = "the code was not exchanged for a token";
            } else {
                r.accessToken = token->accessToken;
                // The raw result says a token came; the token itself stays out of it.
                r.rawResult =
                    "{\"token_type\":\"bearer\",\"expires_in\":" + std::to_string(token->expiresIn) + "}";
            }
            Finish(r);
        });
}

void FBSdk::Finish(std::optional<FBLoginResult> result) {
    // The callback is moved out and the attempt cleared before the call, so the callback may start
    // a new sign-in without Finish wiping it.
    auto done = std::move(attempt->done);
    attempt.reset();
    if (done) {
        done(std::move(result));
    }
}

} // namespace game
