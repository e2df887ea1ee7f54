// Today's won games and the seven-day run of days with a win, kept in the store.
#pragma once

#include "game/settings/JsonRecord.h"
#include "game/util/Singleton.h"

#include <string>
#include <vector>

namespace game {

// One won game: its score, moves, playing time in seconds and local calendar day ("2024-3-5").
struct ScoreData {
    int score = 0;
    int moves = 0;
    int time = 0;
    std::string date;

    bool operator==(const ScoreData&) const = default;
    GAME_JSON_RECORD(ScoreData, score, moves, time, date)
};

// scoreDataList holds the won games since the window opened, newest first ("scoreDataList").
// day7Status is the window: seven consecutive days from the day it opened, each with the best score
// won on it, 0 while the day has no win ("day7Status"). Both are compact JSON arrays.
//
// The window is checked once, at creation: it stays while today is in it and no earlier day of it
// was missed; otherwise a new one opens today, which also forgets the game list. A stored window
// that cannot be read, or does not hold exactly seven days, is logged ("====ex=") and replaced by a
// new window in memory only; an unreadable game list reads as empty. Such stored texts are left as
// they are until the record next changes. Each operation flushes once; inside a
// GameSaveData::Batch its writes join the batch's one flush.
//
// Today is the device's local date at the moment of the call, so a run that passes midnight finds
// today's list empty until the next win.
class ScoreStats : public Singleton<ScoreStats> {
  public:
    static constexpr const char* SCORE_DATA_LIST = "scoreDataList";
    static constexpr const char* DAY7_STATUS = "day7Status";
    static constexpr int WINDOW_DAYS = 7;

    std::vector<ScoreData> scoreDataList;
    std::vector<ScoreData> day7Status;

    void Awake() override { InitData(); }
    void InitData();

    static std::string Today();
    // "year-month-day" without leading zeros; DateText(2024, 2, 28, 1) is "2024-2-29".
    static std::string DateText(int year, int month, int day, int daysLater = 0);

    // Adds a won game to the list and raises today's best in the window.
    void SetTodayScore(int score, int moves, int time);
    // Today's games from the front of the list, highest score first; empty after midnight.
    std::vector<ScoreData> GetTodayTopScore() const;
    // The window's seven days, highest score first.
    std::vector<ScoreData> Get7DaysTopScore() const;
    // Today's day of the window, or nullptr when today is outside it.
    const ScoreData* GetTodayHighScore() const;
    const std::vector<ScoreData>& Get7DaysStatus() const { return day7Status; }
    // Opens a new window from today and empties the game list, both stored in one flush.
    void ResetData();

  private:
    void OpenWindow();
    bool WindowStays() const;
};

} // namespace game
