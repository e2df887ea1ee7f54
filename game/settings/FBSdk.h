// The browser sign-in: an authorization code with PKCE through a loopback redirect, exchanged for a token.
#pragma once

#include "game/util/Singleton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

// What a sign-in ended with: an error text, or cancelled (the player said no), or the raw result
// (the token reply's text) with the access token.
struct FBLoginResult {
    std::string error;
    bool cancelled = false;
    std::string rawResult;
    std::string accessToken;
};

// One sign-in at a time: LogInWithReadPermissions opens a loopback listener, makes a PKCE verifier,
// its S256 challenge and a random state, and opens the browser at the service's authorize page with
// the listener as the redirect. Each frame it looks for the redirect, for at most WAIT_SECONDS; a
// redirect with another state is refused; the code is exchanged at the token address with the
// verifier. `done` is called once, on the frame, with nullopt when nothing came back (no listener,
// no browser answer in time, a cancelled sign-in by LogOut). Neither the code, the verifier nor the
// token is logged.
class FBSdk : public Singleton<FBSdk> {
  public:
    static constexpr double WAIT_SECONDS = 300;

    FBSdk();
    ~FBSdk() override;

    static void Init();
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(std::optional<FBLoginResult>)> done);
    // Drops the sign-in in progress; its callback never comes.
    void Cancel();
    bool InProgress() const { return attempt != nullptr; }

    void Update() override;

    struct Attempt;

  private:
    void Finish(std::optional<FBLoginResult> result);

    std::unique_ptr<Attempt> attempt;
};

} // namespace game
