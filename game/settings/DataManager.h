// The cloud record: what is uploaded, and what a first sign-in on this device takes from it.
#pragma once

#include "game/settings/FBManager.h"
#include "game/util/Singleton.h"

#include <string>

namespace game {

class DataManager : public Singleton<DataManager> {
  public:
    std::string userId, userName, headImageUrl, playFabId;

    void GetUserDataToPlayFab(const std::string& myPlayFabId, bool isFirst);
    void SaveUserAllDataToPlayFab();
    void SaveCardFrontDataToPlayFab();
    void SaveCardBackDataToPlayFab();
    void SaveBgImageDataToPlayFab();
    void SaveStatsDataToPlayFab();
    void SaveDailyDataToPlayFab();

    // The data-choice dialog's two answers: take the cloud record into the game, or keep the
    // local data and let it replace the cloud's values.
    void UseCloudData(const CloudRecord& record);
    void KeepLocalData();
};

} // namespace game
