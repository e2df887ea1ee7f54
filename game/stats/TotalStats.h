// Lifetime statistics: one record of finished games per draw mode, kept in the store.
#pragma once

#include "game/settings/JsonRecord.h"
#include "game/util/Singleton.h"

#include <map>
#include <string>

namespace game {

// Each finished game is recorded once, in the record of its draw mode: mode 1 is draw one, any other
// mode draw three. A record changes only through SetGameStats, the resets and SetStatsData, and each
// change stores that record whole under its key ("draw1ModelStats", "draw3ModelStats") as compact
// JSON, members in declaration order. Counters and the score sum stop at 2147483647.
//
// Loading runs once, at creation: an absent or empty text gives a fresh record that is stored; a text
// that cannot be read is logged ("====ex=") and gives a fresh record in memory only, so the stored text
// stays as it was until the record next changes. Every operation flushes once; inside a
// GameSaveData::Batch its writes join the batch's one flush.
class TotalStats : public Singleton<TotalStats> {
  public:
    // One mode's record; every figure 0 (none yet for the bests) in a fresh record.
    struct Stats {
        int gamePlayed = 0;
        int gameWon = 0;
        int winningStreak = 0; // wins that followed a win; a loss does not reset it
        bool lastGameResult = false;
        int bestMoves = 0;
        int bestScore = 0;
        int bestTime = 0; // seconds
        int cumulativeScore = 0;

        // The win rate as "33.33%": two decimals at most, "0%" with no game or no win.
        std::string WinPercentage() const;
        // "--:--" with no best time yet, else minutes and seconds.
        std::string BestTime() const;

        bool operator==(const Stats&) const = default;
        GAME_JSON_RECORD(Stats, gamePlayed, gameWon, winningStreak, lastGameResult, bestMoves, bestScore,
                         bestTime, cumulativeScore)
    };

    static constexpr const char* DRAW1MODELSTATS = "draw1ModelStats";
    static constexpr const char* DRAW3MODELSTATS = "draw3ModelStats";

    void Awake() override;

    const Stats& GetDraw1Stats() const { return draw1ModelStats; }
    const Stats& GetDraw3Stats() const { return draw3ModelStats; }
    // Both modes as one: sums, the larger streak and score, the smaller best moves and time that
    // exist (0 only when neither mode has one), lastGameResult false.
    Stats GetTotalStats() const;

    // Records one finished game; an unfinished one comes with result false and zeros, which leave the
    // bests alone. Ask the IsNewBest questions first: they compare with the bests before this game.
    void SetGameStats(int mode, bool result, int score, int moves, int time);
    bool IsNewBestScore(int mode, int score) const;
    bool IsNewBestMoves(int mode, int moves) const;
    bool IsNewBestTime(int mode, int time) const;

    void ResetDraw1Data();
    void ResetDraw3Data();
    // Both records, draw one first, in one flush.
    void ResetData();

    // For the cloud save: key to stored text, for each of the two keys whose text is not empty.
    std::map<std::string, std::string> GetStatsData() const;
    // From the cloud save: key to record text. Each readable record present replaces the local one and
    // is stored as received; an unreadable one is logged and the local record kept.
    void SetStatsData(const std::map<std::string, std::string>& dicData);

  private:
    Stats& Record(int mode) { return mode == 1 ? draw1ModelStats : draw3ModelStats; }
    const Stats& Record(int mode) const { return mode == 1 ? draw1ModelStats : draw3ModelStats; }
    static const char* Key(int mode) { return mode == 1 ? DRAW1MODELSTATS : DRAW3MODELSTATS; }
    void Store(int mode) const;
    void Reset(int mode);

    Stats draw1ModelStats;
    Stats draw3ModelStats;
};

} // namespace game
