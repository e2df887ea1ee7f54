// Lifetime statistics per draw mode.
#include "game/stats/TotalStats.h"

#include "game/deals/Utils.h"
#include "game/settings/GameSaveData.h"
#include "game/util/SaturatingAdd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

// Holds one record of finished games per mode, keeps the store in step with it, and derives the
// combined record, the display texts and the new-best answers. Awake fills both records from
// stored text, SetGameStats folds in one game, and Store writes the changed record back. The loops
// over MODES reach a record and its key through the same mode number, so Record and Key must tell
// the values listed here apart.
constexpr int MODES[] = {1, 3};

// The smaller of two bests where 0 means "none yet".
int SmallerBest(int a, int b) {
    // A plain minimum would let the 0 of an unplayed mode win: 0 and 95 must give 95, and two
    // zeros stay 0.
    if (a == 0 || b == 0) {
        return a == 0 ? b : a;
    }
    return std::min(a, b);
}

} // namespace

std::string TotalStats::Stats::WinPercentage() const {
    if (gamePlayed == 0 || gameWon == 0) {
        return "0%";
    }
    // The quotient is taken in single precision and rounded to four places, ties to even, so the
    // text has at most two decimals: 1 of 32 is 3.12%, 3 of 32 is 9.38%.
    const double rate = static_cast<float>(gameWon) / static_cast<float>(gamePlayed);
    const double percent = std::nearbyint(rate * 10000.0) / 10000.0 * 100.0;
    char text[32];
    // Fifteen significant digits hide the last-bit error of the multiplication, and %g drops
    // trailing zeros: 1 of 2 reads 50%.
    std::snprintf(text, sizeof text, "%.15g%%", percent);
    return text;
}

std::string TotalStats::Stats::BestTime() const {
    return bestTime == 0 ? "--:--" : Utils::FormatTime(bestTime);
}

void TotalStats::Awake() {
    GameSaveData& data = *GameSaveData::Instance();
    GameSaveData::Batch batch;
    for (int mode : MODES) {
        const std::string text = data.Load(Key(mode));
        if (text.empty()) {
            Reset(mode);
        } else if (auto record = ReadJsonRecord<Stats>(text, Key(mode))) {
            Record(mode) = *record;
        } else {
            Record(mode) = Stats{};
        }
    }
}

TotalStats::Stats TotalStats::GetTotalStats() const {
    const Stats& a = draw1ModelStats;
    const Stats& b = draw3ModelStats;
    Stats total;
    total.gamePlayed = SaturatingAdd(a.gamePlayed, b.gamePlayed);
    total.gameWon = SaturatingAdd(a.gameWon, b.gameWon);
    total.cumulativeScore = SaturatingAdd(a.cumulativeScore, b.cumulativeScore);
    total.winningStreak = std::max(a.winningStreak, b.winningStreak);
    total.bestScore = std::max(a.bestScore, b.bestScore);
    total.bestMoves = SmallerBest(a.bestMoves, b.bestMoves);
    total.bestTime = SmallerBest(a.bestTime, b.bestTime);
    return total;
}

void TotalStats::SetGameStats(int mode, bool result, int score, int moves, int time) {
    Stats& r = Record(mode);
    r.gamePlayed = SaturatingAdd(r.gamePlayed, 1);
    if (result) {
        r.gameWon = SaturatingAdd(r.gameWon, 1);
        // lastGameResult still describes the game before this one, so it must not be overwritten
        // until after this test. Three wins in a row on a fresh record give a streak of 2.
        if (r.lastGameResult) {
            r.winningStreak = SaturatingAdd(r.winningStreak, 1);
        }
    }
    r.lastGameResult = result;
    // While no best exists, moves is taken even if it is 0, which still means none. Later a 0 is
    // ignored: with a best of 95, 0 keeps 95 and 90 replaces it.
    if (r.bestMoves == 0 || (moves != 0 && moves < r.bestMoves)) {
        r.bestMoves = moves;
    }
    if (r.bestScore == 0 || r.bestScore < score) {
        r.bestScore = score;
    }
    if (r.bestTime == 0 || (time != 0 && time < r.bestTime)) {
        r.bestTime = time;
    }
    r.cumulativeScore = SaturatingAdd(r.cumulativeScore, score);
    Store(mode);
}

bool TotalStats::IsNewBestScore(int mode, int score) const {
    // A tie is no new best, and neither is a score of 0 on a fresh record.
    return Record(mode).bestScore < score;
}

bool TotalStats::IsNewBestMoves(int mode, int moves) const {
    const int best = Record(mode).bestMoves;
    // A fresh record makes the first count a new best; otherwise it must be strictly smaller.
    return moves < best || best == 0;
}

bool TotalStats::IsNewBestTime(int mode, int time) const {
    const int best = Record(mode).bestTime;
    return time < best || best == 0;
}

void TotalStats::ResetDraw1Data() {
    Reset(1);
}

void TotalStats::ResetDraw3Data() {
    Reset(3);
}

void TotalStats::ResetData() {
    GameSaveData::Batch batch;
    ResetDraw1Data();
    ResetDraw3Data();
}

std::map<std::string, std::string> TotalStats::GetStatsData() const {
    std::map<std::string, std::string> dic;
    for (int mode : MODES) {
        // The stored text is read, not the record in memory, so a text that Awake could not parse
        // is passed on unchanged.
        if (std::string text = GameSaveData::Instance()->Load(Key(mode)); !text.empty()) {
            dic.emplace(Key(mode), std::move(text));
        }
    }
    return dic;
}

void TotalStats::SetStatsData(const std::map<std::string, std::string>& dicData) {
    GameSaveData::Batch batch;
    for (int mode : MODES) {
        auto it = dicData.find(Key(mode));
        if (it == dicData.end()) {
            continue;
        }
        // Parsing comes before either copy is touched, so memory and store change together or not
        // at all.
        if (auto record = ReadJsonRecord<Stats>(it->second, "==" + std::string(Key(mode)) + "==")) {
            Record(mode) = *record;
            GameSaveData::Instance()->Save(Key(mode), it->second);
        }
    }
}

void TotalStats::Store(int mode) const {
    GameSaveData::Instance()->SaveFromType(Key(mode), Record(mode));
}

void TotalStats::Reset(int mode) {
    Record(mode) = Stats{};
    Store(mode);
}

} // namespace game
