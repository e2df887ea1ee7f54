// Sign-in and the cloud calls: the social sign-in's result, the cloud connection, the profile, sign-out.
#include "game/settings/FBManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/net/SecretStore.h"
#include "engine/net/Url.h"
#include "game/screens/Messenger.h"
#include "game/settings/CloudClient.h"
#include "game/settings/CloudSync.h"
#include "game/settings/DataManager.h"
#include "game/settings/FBSdk.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/settings/SignIn.h"

#include <filesystem>
#include <fstream>

namespace game {

namespace {

namespace fs = std::filesystem;

// Signs the player in and out and owns the cloud client and the record's sync. Login starts the
// browser sign-in, whose result reaches OnLoginResult; LoginPlayFab starts from the stored token
// instead. Both lead to ConnectWith, which opens the cloud connection and hands over to
// DataManager. Client and sync are built together on first use and share one HTTP client and
// address. The profile is asked for beside the connection, so either reply may come first, and the
// "First_Login" setting keeps the two in step.
eng::Services* EngineServices() {
    eng::Engine* engine = eng::Engine::Current();
    return engine ? &engine->GetServices() : nullptr;
}

eng::HttpClient* EngineHttp() {
    eng::Services* services = EngineServices();
    return services ? services->http : nullptr;
}

eng::SecretStore* Secrets() {
    eng::Services* services = EngineServices();
    return services ? services->secrets : nullptr;
}

// Without a secret store this returns false, the same as a failed write.
bool PutSecret(const std::string& name, const std::string& value) {
    eng::SecretStore* secrets = Secrets();
    return secrets && secrets->Put(name, value);
}

// A missing store and a missing entry both give "", which callers read as no token.
std::string GetSecret(const std::string& name) {
    eng::SecretStore* secrets = Secrets();
    return secrets ? secrets->Get(name).value_or("") : std::string();
}

void RemoveSecret(const std::string& name) {
    if (eng::SecretStore* secrets = Secrets(); secrets && !secrets->Remove(name)) {
        eng::Log("====ex=the access token could not be removed from " + secrets->Where());
    }
}

// Writes the bytes beside the file and renames them over it, so the file is never half written.
bool WriteFileAtomically(const fs::path& file, const std::string& bytes) {
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        // The flush brings out write errors while they can still be reported. The enclosing block
        // then closes the file before it is renamed.
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        // The old file is still in place after a failed rename; only the partial one is removed.
        fs::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace

FBManager::FBManager() = default;
FBManager::~FBManager() = default;

std::string FBManager::ServiceUrl() {
    eng::Services* services = EngineServices();
    // The command line's address wins and is returned as it is; only the stored one is checked
    // here.
    if (services && !services->net.cloudUrl.empty()) {
        return services->net.cloudUrl;
    }
    const std::string stored = MyPlayerPrefs::GetString("CloudUrl");
    std::string url, error;
    // With nothing stored the check is skipped and url stays empty, so the caller gets "" without
    // a log entry.
    if (!stored.empty() && !eng::CheckServiceUrl(stored, url, error)) {
        eng::Log("====ex=the stored cloud address is not used: " + error);
        return {};
    }
    return url;
}

bool FBManager::Available() const {
    return !ServiceUrl().empty() && Http();
}

void FBManager::Awake() {
    eng::Engine* engine = eng::Engine::Current();
    const fs::path data = engine ? engine->Device().persistentDataPath : fs::path();
    // Without a data folder the path stays empty, which turns off both the download and the
    // removal of the picture.
    FilePath = data.empty() ? std::string() : (data / "Head" / "head.jpg").string();
}

eng::HttpClient* FBManager::Http() const {
    return httpOverride ? httpOverride : EngineHttp();
}

void FBManager::UseHttp(eng::HttpClient* http) {
    httpOverride = http;
    // Both hold on to the old HTTP client, so they are dropped and built again on next use. The
    // sync goes first because it refers to the client.
    sync.reset();
    client.reset();
}

// Leaves client and sync empty when there is no HTTP client or address; Client and Sync then try
// again on their next call.
void FBManager::Rebuild() {
    eng::HttpClient* http = Http();
    const std::string url = ServiceUrl();
    if (!http || url.empty()) {
        return;
    }
    client = std::make_unique<CloudClient>(*http, url);
    client->ticketRefused = [this] { OnTicketRefused(); };
    DataManager* data = DataManager::Instance();
    // The sync reaches the game only through these three functions: the local record, applying a
    // merged one, and the frame time. They keep the DataManager pointer, so DataManager must
    // outlive the sync.
    sync = std::make_unique<CloudSync>(
        *client,
        CloudSync::Io{[data] { return data->LocalRecord(); },
                      [data](const CloudRecord& merged) { data->ApplyRecord(merged); },
                      [] { return eng::Engine::Current() ? eng::Engine::Current()->Time().time : 0.0; }});
}

CloudClient* FBManager::Client() {
    if (!client) {
        Rebuild();
    }
    return client.get();
}

CloudSync* FBManager::Sync() {
    // Testing client is enough, as Rebuild makes both or neither.
    if (!client) {
        Rebuild();
    }
    return sync.get();
}

void FBManager::Update() {
    if (sync) {
        sync->Tick();
        w60s = sync->Wait();
    }
}

void FBManager::OnDestroy() {
    // Same order as in UseHttp: the sync before the client it refers to.
    sync.reset();
    client.reset();
    Singleton<FBManager>::OnDestroy();
}

void FBManager::Login() {
    // A device whose first connection is settled does not sign in again; LogOut removes the key.
    if (MyPlayerPrefs::HasKey("First_Login")) {
        return;
    }
    if (!Available()) {
        eng::Log("FBManager::Login: no service");
        if (hooks.signInScreensUp) {
            // Takes the sign-in screens down, as no result will arrive to do it.
            hooks.signInScreensUp(false);
        }
        return;
    }
    FBSdk::Instance()->LogInWithReadPermissions({"public_profile", "email"},
                                                [](std::optional<FBLoginResult> result) {
                                                    // The answer may come many frames later, so the
                                                    // manager is looked up again instead of being
                                                    // captured.
                                                    if (FBManager* fb = FBManager::Instance()) {
                                                        fb->OnLoginResult(result);
                                                    }
                                                });
}

void FBManager::OnLoginResult(const std::optional<FBLoginResult>& result) {
    // An empty raw result counts as failure even without an error text, so a success must fill
    // rawResult.
    if (!result || !result->error.empty() || result->cancelled || result->rawResult.empty()) {
        eng::Log(!result             ? "sign-in: no result"
                 : result->cancelled ? "sign-in: cancelled"
                                     : "sign-in failed: " + result->error);
        Messenger::Broadcast(Messenger::FB_LOGIN_FAIL_CALLBACK);
        if (hooks.signInScreensUp) {
            hooks.signInScreensUp(false);
        }
        return;
    }
    token = result->accessToken;
    // A token that cannot be stored still serves this run.
    if (!PutSecret(TOKEN_SECRET, token)) {
        eng::Log("====ex=the access token could not be kept; the next start will not reconnect");
    }
    ConnectWith(token, true);
    if (CloudClient* c = Client()) {
        c->Profile(token, [this](std::optional<ProfileReply> profile) {
            if (profile) {
                OnProfile(*profile);
            }
        });
    }
    if (hooks.signInScreensUp) {
        hooks.signInScreensUp(false);
    }
}

// afterSocialSignIn decides only whether a failure is shown to the player; a reconnect in the
// background fails with a log entry alone.
void FBManager::ConnectWith(const std::string& accessToken, bool afterSocialSignIn) {
    CloudClient* c = Client();
    if (!c) {
        eng::Log("====ex=cloud sign-in: no service");
        return;
    }
    c->Login(accessToken, [this, afterSocialSignIn](std::optional<LoginReply> login) {
        if (!login) {
            isLogin = false;
            eng::Log("cloud sign-in failed; signed out");
            if (afterSocialSignIn && hooks.showMessage) {
                hooks.showMessage("login_fail");
            }
            return;
        }
        isLogin = true;
        // Passes true every time: GetUserDataToPlayFab also looks at "First_Login" and so finds
        // out whether this is really the first connection.
        DataManager::Instance()->GetUserDataToPlayFab(login->playerId, true);
    });
}

// A ticket lasts a day: a refused one is replaced by logging in again with the token, at most once a
// minute, so a service that refuses every ticket is not asked in a loop.
void FBManager::OnTicketRefused() {
    const double now = eng::Engine::Current() ? eng::Engine::Current()->Time().time : 0;
    // After a login at 100 s a refusal at 159 s is ignored and one at 160 s is acted on.
    // lastReconnect starts far in the past, so the first refusal passes.
    if (token.empty() || now - lastReconnect < 60) {
        return;
    }
    lastReconnect = now;
    isLogin = false;
    if (sync) {
        // The sync is told before the new login starts, so it does not count on the old connection
        // meanwhile.
        sync->Closed();
    }
    eng::Log("cloud: the ticket was refused; logging in again");
    ConnectWith(token, false);
}

void FBManager::LoginPlayFab() {
    token = GetSecret(TOKEN_SECRET);
    if (token.empty()) {
        eng::Log("cloud sign-in: no stored token");
        return;
    }
    ConnectWith(token, false);
}

// Copies the profile here and into DataManager, whose userId and userName go into the uploaded
// record.
void FBManager::OnProfile(const ProfileReply& profile) {
    DataManager& data = *DataManager::Instance();
    userName = data.userName = profile.name;
    openId = data.userId = profile.id;
    gender = profile.gender;
    email = profile.email;
    headUrl = data.headImageUrl = profile.pictureUrl;
    MyPlayerPrefs::SetString("headUrl", headUrl);
    // The name counts the player as signed in, so it waits until the first connection is settled.
    if (MyPlayerPrefs::HasKey("First_Login")) {
        MyPlayerPrefs::SetString("FB_Name", userName);
    }
    MyPlayerPrefs::Save();
    DownloadPicture();
}

void FBManager::DownloadPicture() {
    CloudClient* c = Client();
    if (!c || headUrl.empty() || FilePath.empty()) {
        return;
    }
    // The path is captured by value, so the reply does not depend on FilePath staying the same.
    // The limit is 1,048,576 bytes.
    c->DownloadPicture(headUrl, PICTURE_MAX_BYTES, [path = FilePath](std::optional<std::string> png) {
        if (png && !WriteFileAtomically(path, *png)) {
            eng::Log("====ex=the profile picture could not be written");
        }
    });
}

// Pending work is cancelled first, then stored data is removed, then the fields are emptied. The
// broadcast comes last, so listeners find the player fully signed out.
void FBManager::LogOut() {
    isLogin = false;
    if (FBSdk::Exists()) {
        FBSdk::Instance()->Cancel();
    }
    if (client) {
        client->CancelAll();
    }
    RemoveSecret(TOKEN_SECRET);
    MyPlayerPrefs::DeleteKey("FB_Name");
    MyPlayerPrefs::DeleteKey("First_Login");
    MyPlayerPrefs::DeleteKey("headUrl");
    if (sync) {
        sync->Forget(); // flushes the deletions above with its own
    } else {
        // Without a sync its stored bookkeeping has to be deleted here, or the next account would
        // inherit it.
        MyPlayerPrefs::DeleteKey(CloudSync::PENDING_KEY);
        MyPlayerPrefs::DeleteKey(CloudSync::SYNCED_KEY);
        MyPlayerPrefs::Save();
    }
    std::error_code ec;
    if (!FilePath.empty()) {
        fs::remove(FilePath, ec);
    }
    userName.clear();
    email.clear();
    headUrl.clear();
    openId.clear();
    gender.clear();
    token.clear();
    if (DataManager::Exists()) {
        DataManager::Instance()->Clear();
    }
    Messenger::Broadcast(Messenger::FB_LOGIN_OUT_CALLBACK);
}

// Only the keys of dicAll are used; its values are not read. Nothing is marked while the
// connection is closed.
void FBManager::UpdateUserData(const CloudRecord& dicAll) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : dicAll) {
        keys.push_back(key);
    }
    if (CloudSync* s = Sync(); s && isLogin) {
        s->MarkChanged(keys);
        s->Tick();
    }
}

} // namespace game
