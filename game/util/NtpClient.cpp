// The clock of the day.
#include "game/util/NtpClient.h"

namespace game {

void NtpClient::StartSyncTime() {
    running = -1;
    now = GetEngine().Clock().LocalNow();
    running = 0;
}

} // namespace game
