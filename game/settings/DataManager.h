// The cloud record: what is uploaded, and what a first sign-in on this device takes from it.
#pragma once

#include "game/settings/CloudReplies.h"
#include "game/settings/FBManager.h"
#include "game/util/Singleton.h"

#include <string>
#include <vector>

namespace game {

// Knows the record's keys and where each comes from: "userId", "userName", the three themes
// ("cardFront" the style in decimal, "cardBack", "BgImage") with their change times ("<key>Time"),
// the daily records (DataDaily::GetDailyData) and the statistics (TotalStats::GetStatsData). A
// record from the service is checked whole before any of it is applied (a style from 0 to 4, a back
// and a backdrop this device has, months of 31 scores, readable statistics, a decimal crown count);
// a bad one is logged ("====ex=") and changes nothing. Uploads go through FBManager's sync: changes
// are remembered while the player is signed in, sent while the connection is open.
class DataManager : public Singleton<DataManager> {
  public:
    std::string userId, userName, headImageUrl, playFabId;

    // The connection is open: reads the record. At the first connection on this device the record
    // decides the dialog (isFirst); at a later one it is merged with the local data.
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

    // This device's record now.
    CloudRecord LocalRecord() const;
    // Whether every value of the record may be applied; why says which may not.
    static bool CheckRecord(const CloudRecord& record, std::string& why);
    // Applies a checked record's themes, daily records and statistics (a merged one, or the cloud's).
    bool ApplyRecord(const CloudRecord& record);
    void Clear();

  private:
    void Changed(const std::vector<std::string>& keys, bool themeChange);
    void FirstRecordRead(const CloudEntries& entries);
    void Settle();

    CloudEntries lastRead; // the record of the first connection, until the player chooses
};

} // namespace game
