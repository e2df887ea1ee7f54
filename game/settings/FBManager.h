// Sign-in and the cloud calls: the one owner of the connection to the sign-in and cloud service.
#pragma once

#include "game/util/Singleton.h"

#include <functional>
#include <map>
#include <string>

namespace game {

// The cloud record as the service hands it over: key -> text.
using CloudRecord = std::map<std::string, std::string>;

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
// only in the secret store and in `token`.
class FBManager : public Singleton<FBManager> {
  public:
    bool isLogin = false; // a cloud connection is open
    std::string FilePath; // the profile picture's file
    std::string userName, email, headUrl, openId, gender, token;
    CloudHooks hooks;

    // Whether a service address is set; without one the sign-in button says it is not available.
    bool Available() const;
    void Login();
    void LoginPlayFab();
    void LogOut();
    void UpdateUserData(const CloudRecord& dicAll);
};

} // namespace game
