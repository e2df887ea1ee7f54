// Daily challenge records: the score of each solved day, month by month, and the crowns of all time.
#pragma once

#include "game/util/Singleton.h"

#include <array>
#include <map>
#include <optional>
#include <string>

namespace game {

// A month is stored under "year_month" ("2024_3") as a JSON array of exactly 31 scores, whatever the
// month's length: entry d - 1 is the score of day d's last win, 0 while the day is unsolved. Month
// keys come from the date given, never from today, so a late win lands in its own day's month.
// "allTimeCrown" holds the count of days ever solved as a JSON number.
//
// A stored text that cannot be read (not JSON, not 31 whole numbers) is logged ("====ex=") and read
// as an unsolved month, or as no crowns, in memory only: the stored text stays until that record
// next changes, and is not passed on to the cloud. A day outside 1 to 31 reads 0 and is never
// written. The crown count stops at 2147483647. Reading a month never played stores 31 zeros.
// Each operation flushes once; inside a GameSaveData::Batch its writes join the batch's one flush.
class DataDaily : public Singleton<DataDaily> {
  public:
    static constexpr const char* ALLTIMECROWN = "allTimeCrown";
    static constexpr int MONTH_ENTRIES = 31;
    using MonthScores = std::array<int, MONTH_ENTRIES>;

    // What confirming a daily win plays on the calendar, decided from the records before the win.
    struct Reward {
        enum class Kind { none, crown, medal };
        Kind kind = Kind::none;
        int count = 0;         // solved days of the month, this win included
        bool platinum = false; // a crown for a score above every other day of the month
        bool operator==(const Reward&) const = default;
    };
    // A day solved before earns nothing. Otherwise the 10th, the 20th and the month's last day to be
    // solved earn a medal, any other day a crown.
    static Reward WinReward(bool solvedBefore, int earlierCount, int daysInMonth, bool topScoreInMonth);
    static int DaysInMonth(int year, int month);

    std::map<std::string, MonthScores> cachedScores;
    int showingYear = 0; // the month the calendar shows; only the calendar uses them
    int showingMonth = 0;

    void Awake() override;
    int allTimeCrown() const { return crowns; }

    static std::string GetKeyName(int year, int month);
    // True when the month is cached or stored (and now cached); never stores anything.
    bool CacheMonthData(int year, int month);
    // Rereads a stored, readable month into the cache; otherwise the cache stays.
    void RefreshCacheMonthData(int year, int month);
    // Stores and caches 31 zeros for the month.
    void InitMonthData(int year, int month);

    int GetScore(int year, int month, int day);
    bool Solved(int year, int month, int day);
    int GetCompleteCount(int year, int month);
    // Whether score beats every day of the month.
    bool TopScoreInMonth(int year, int month, int score);
    // Records a daily win: the day's score is replaced, and a day solved for the first time adds a
    // crown; the month and the count are written in one flush.
    void SetTodayScore(int year, int month, int day, int score);
    void IncreaseAndSaveAllTimeCrown();

    // For the cloud save: "allTimeCrown" and the readable stored records of this month and the last.
    std::map<std::string, std::string> GetDailyData();
    // From the cloud save: key to text. A decimal crown count and readable records of this month and
    // the last are taken over and stored; anything unreadable is logged and the local value kept.
    void SetLoginDailyData(const std::map<std::string, std::string>& dic);

  private:
    MonthScores& Month(int year, int month);
    std::optional<MonthScores> ReadStoredMonth(const std::string& key) const;
    void TakeCloudMonth(const std::map<std::string, std::string>& dic, int year, int month);

    int crowns = 0;
};

} // namespace game
