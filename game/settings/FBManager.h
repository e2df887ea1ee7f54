// Sign-in and the cloud calls: the one owner of the connection to the sign-in and cloud service.
#pragma once

#include "game/util/Singleton.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class HttpClient;
}

namespace game {

// The cloud record as the service hands it over: key -> text.
using CloudRecord = std::map<std::string, std::string>;

class CloudClient;
class CloudSync;
struct FBLoginResult;
struct ProfileReply;

// What the sign-in needs shown; the controller fills these while it exists. With a hook empty the
// step is only logged.
struct CloudHooks {
    std::function<void(const CloudRecord&)> showDataChoice;  // a record exists at the first connection
    std::function<void()> showNewCardFront;                  // the first connection made a new record
    std::function<void(const std::string& key)> showMessage; // a localisation key ("login_fail", ...)
    std::function<void(bool up)> signInScreensUp;            // the browser's sign-in is in progress
};

// The player is signed in on this device once the profile is read and the first connection is
// settled; every reply is checked whole before anything of it is applied; the access token lives
// only in the secret store and in `token`, never in the key-value store, the log or an address.
// Without a service address (--cloud-url, else the stored "CloudUrl") nothing is available and
// every call is logged and does nothing.
class FBManager : public Singleton<FBManager> {
  public:
    static constexpr const char* TOKEN_SECRET = "Facebook_Token";
    static constexpr std::size_t PICTURE_MAX_BYTES = 1 << 20;

    bool isLogin = false; // a cloud connection is open
    std::string FilePath; // the profile picture's file
    std::string userName, email, headUrl, openId, gender, token;
    double w60s = 60; // the wait before the next upload retry, in seconds
    CloudHooks hooks;

    // Whether a service address is set; without one the sign-in button says it is not available.
    bool Available() const;
    void Login();
    void LoginPlayFab();
    void LogOut();
    void UpdateUserData(const CloudRecord& dicAll);

    FBManager();
    ~FBManager() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The service's address: the command line's, else the stored one; "" when neither is set.
    static std::string ServiceUrl();
    // Puts another HTTP client under the cloud calls (a test's); nullptr goes back to the engine's.
    void UseHttp(eng::HttpClient* http);
    // The HTTP client the cloud calls go through: a test's, else the engine's; nullptr without one.
    eng::HttpClient* Http() const;
    // The sync of the record; nullptr when no service is available.
    CloudSync* Sync();
    CloudClient* Client();

    // The sign-in's steps, public so that the sign-in's pieces can report to them.
    void OnLoginResult(const std::optional<FBLoginResult>& result);

  private:
    void ConnectWith(const std::string& accessToken, bool afterSocialSignIn);
    void OnTicketRefused();
    void OnProfile(const ProfileReply& profile);
    void DownloadPicture();
    void Rebuild();

    eng::HttpClient* httpOverride = nullptr;
    double lastReconnect = -1e9; // frame time of the last login after a refused ticket
    std::unique_ptr<CloudClient> client;
    std::unique_ptr<CloudSync> sync;
};

} // namespace game
