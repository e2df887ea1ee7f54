// The score, move count and clock of the game on the table.
#pragma once

#include "game/settings/JsonRecord.h"
#include "game/util/Singleton.h"

#include <string>

namespace game {

// Score additions are not capped; every subtraction stops at 0. The displayed clock timeCalcuate is
// advanced by the top bar while the clock runs; timeElapse sums the wall-clock intervals during
// which it ran and only feeds the win bonus. The clock is stopped after creation, Reset and Pause,
// and starts at the next AddMoves. Every counter stops at 2147483647 rather than overflowing.
// FromJsonString takes all four values or, for text that is not a whole record or holds a value
// below 0, none of them (logged with "====ex=").
class Stats : public Singleton<Stats> {
  public:
    // The saved form, in this member order.
    struct StatsData {
        int score = 0;
        int moves = 0;
        int timeElapse = 0;
        int timeCalcuate = 0;
        bool operator==(const StatsData&) const = default;
        // Empty when every value is one play can reach (none below 0), else which is not.
        std::string Fault() const;
        GAME_JSON_RECORD(StatsData, score, moves, timeElapse, timeCalcuate)
    };

    static constexpr const char* saveDataName = "Stats";

    int score = 0;
    int moves = 0;
    int timeCalcuate = 0;
    int timeElapse = 0;
    int startTime = 0;
    bool pause = true;

    void Awake() override { Reset(); }

    void Reset();
    void StartCounting();
    void Pause();
    void AddMoves();
    void AddTime(int value);

    int Move2Site();
    int MoveOutSite();
    int FlipCard();
    int DrawCard();
    void MinusScore(int s);
    void SetWin();

    // The displayed clock as text.
    std::string time() const { return UpdateTime(timeCalcuate); }
    // "mm:ss" within an hour either way of 0, "hh:mm:ss" beyond.
    static std::string UpdateTime(int _time);

    std::string ToJsonString() const;
    void FromJsonString(const std::string& data);

  private:
    void SubtractScore(long long points);
};

} // namespace game
