// Sign-in and the cloud calls (not connected yet: every call is logged and does nothing).
#include "game/settings/FBManager.h"

#include "engine/core/Log.h"

namespace game {

bool FBManager::Available() const {
    return false;
}

void FBManager::Login() {
    eng::Log("FBManager::Login: no service");
}

void FBManager::LoginPlayFab() {}

void FBManager::LogOut() {}

void FBManager::UpdateUserData(const CloudRecord& /*dicAll*/) {}

} // namespace game
