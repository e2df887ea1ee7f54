// The invitation lock.
#include "game/settings/DataInvite.h"

#include "game/settings/GameSetting.h"

namespace game {

// Decides whether an invitation needs asking first; without a GameSetting the answer is yes.
bool DataInvite::NeedShowInviteLock() const {
    GameSetting* settings = GameSetting::Instance();
    return (settings ? settings->inviteNotice : INVITE_NOTICE_1) != INVITE_NOTICE_OFF;
}

} // namespace game
