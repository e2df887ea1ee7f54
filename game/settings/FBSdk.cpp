// The browser sign-in.
#include "game/settings/FBSdk.h"

#include "engine/core/Log.h"

namespace game {

struct FBSdk::Attempt {
    std::function<void(std::optional<FBLoginResult>)> done;
};

FBSdk::FBSdk() = default;
FBSdk::~FBSdk() = default;

void FBSdk::Init() {
    FBSdk::Instance();
}

void FBSdk::LogInWithReadPermissions(const std::vector<std::string>& /*permissions*/,
                                     std::function<void(std::optional<FBLoginResult>)> done) {
    attempt = std::make_unique<Attempt>();
    attempt->done = std::move(done);
}

void FBSdk::Cancel() {
    attempt.reset();
}

void FBSdk::Update() {
    if (attempt) {
        eng::Log("sign-in: no browser sign-in in this build");
        Finish(std::nullopt);
    }
}

void FBSdk::Finish(std::optional<FBLoginResult> result) {
    auto done = std::move(attempt->done);
    attempt.reset();
    if (done) {
        done(std::move(result));
    }
}

} // namespace game
