// Whether the player is asked before an invitation is sent.
#pragma once

#include "game/util/Singleton.h"

namespace game {

// Reads the setting inviteNotice and never changes it: while it differs from INVITE_NOTICE_OFF the
// player is asked before every invitation.
class DataInvite : public Singleton<DataInvite> {
  public:
    static constexpr int INVITE_NOTICE_OFF = 0;
    static constexpr int INVITE_NOTICE_1 = 1;

    bool NeedShowInviteLock() const;
};

} // namespace game
