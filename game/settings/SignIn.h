// Who counts as signed in: one question, asked by the settings, the theme screen and the pickers.
#pragma once

#include "game/settings/MyPlayerPrefs.h"

namespace game {

// The player counts as signed in once the profile has been read ("FB_Name") and the first cloud
// connection on this device has been settled ("First_Login"); signing out removes both. A flag that
// is up only while the sign-in screens show is not this answer.
inline bool PlayerSignedIn() {
    return MyPlayerPrefs::HasKey("FB_Name") && MyPlayerPrefs::HasKey("First_Login");
}

} // namespace game
