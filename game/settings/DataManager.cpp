// The cloud record (not connected yet: every upload does nothing).
#include "game/settings/DataManager.h"

namespace game {

void DataManager::GetUserDataToPlayFab(const std::string& myPlayFabId, bool /*isFirst*/) {
    playFabId = myPlayFabId;
}
void DataManager::SaveUserAllDataToPlayFab() {}
void DataManager::SaveCardFrontDataToPlayFab() {}
void DataManager::SaveCardBackDataToPlayFab() {}
void DataManager::SaveBgImageDataToPlayFab() {}
void DataManager::SaveStatsDataToPlayFab() {}
void DataManager::SaveDailyDataToPlayFab() {}
void DataManager::UseCloudData(const CloudRecord& /*record*/) {}
void DataManager::KeepLocalData() {}

} // namespace game
