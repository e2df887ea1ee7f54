// Scoring, the clock and the saved form of the game's score record.
#include "game/stats/Stats.h"

#include "game/deals/Utils.h"
#include "game/settings/JsonRecord.h"
#include "game/util/SaturatingAdd.h"

namespace game {

// Keeps the points, move count and two clocks of a game, and turns them into a JSON record and
// back. The first AddMoves after a stop starts the clock, and Pause adds the interval since
// startTime to timeElapse. SetWin reads that sum, so Pause has to come first or the last interval
// is missing from the bonus.
void Stats::Reset() {
    startTime = 0;
    score = 0;
    moves = 0;
    timeElapse = 0;
    timeCalcuate = 0;
    pause = true;
}

void Stats::StartCounting() {
    startTime = Utils::GetUnixTime();
    pause = false;
}

void Stats::Pause() {
    if (!pause && startTime != 0) {
        timeElapse = SaturatingAdd(timeElapse, Utils::GetUnixTime() - startTime);
    }
    pause = true;
}

void Stats::AddMoves() {
    if (pause) {
        StartCounting();
    }
    moves = SaturatingAdd(moves, 1);
}

void Stats::AddTime(int value) {
    if (!pause) {
        timeCalcuate = SaturatingAdd(timeCalcuate, value);
    }
}

int Stats::Move2Site() {
    score = SaturatingAdd(score, 10);
    return 10;
}

int Stats::MoveOutSite() {
    // The returned -10 is the nominal change, even when the score had less than 10 to lose.
    SubtractScore(10);
    return -10;
}

int Stats::FlipCard() {
    score = SaturatingAdd(score, 5);
    return 5;
}

int Stats::DrawCard() {
    score = SaturatingAdd(score, 5);
    return 5;
}

void Stats::MinusScore(int s) {
    SubtractScore(s);
}

void Stats::SubtractScore(long long points) {
    // Taken in long long so the difference cannot overflow: score 5 less 10 gives -5, stored as 0.
    const long long left = score - points;
    score = left < 0 ? 0 : static_cast<int>(left);
}

void Stats::SetWin() {
    // Both values are divisors below. The divisions drop fractions: 120 seconds and 40 moves give
    // 2 * 80 + 1 * 300 = 460, while a part is 0 beyond 300 seconds or 52 moves.
    if (timeElapse != 0 && moves != 0) {
        score = SaturatingAdd(score, SaturatingAdd((300 / timeElapse) * 80, (52 / moves) * 300));
    }
}

std::string Stats::UpdateTime(int _time) {
    if (_time == 0) {
        return "00:00";
    }
    if (_time >= -3599 && _time <= 3599) {
        return Utils::TwoDigits(_time / 60) + ":" + Utils::TwoDigits(_time % 60);
    }
    // 3725 leaves 125 here, so its parts are 1, 2 and 5.
    const int rest = _time % 3600;
    return Utils::TwoDigits(_time / 3600) + ":" + Utils::TwoDigits(rest / 60) + ":" +
           Utils::TwoDigits(rest % 60);
}

std::string Stats::ToJsonString() const {
    return WriteJsonRecord(StatsData{score, moves, timeElapse, timeCalcuate});
}

std::string Stats::StatsData::Fault() const {
    for (auto [name, value] :
         {std::pair{"score", score}, std::pair{"moves", moves}, std::pair{"timeElapse", timeElapse},
          std::pair{"timeCalcuate", timeCalcuate}}) {
        if (value < 0) {
            return std::string("a score record with ") + name + " " + std::to_string(value);
        }
    }
    return {};
}

void Stats::FromJsonString(const std::string& data) {
    auto record = ReadJsonRecord<StatsData>(data, saveDataName);
    if (record && !record->Fault().empty()) {
        eng::Log("====ex=" + record->Fault() + " (reading " + saveDataName + ")");
        record.reset();
    }
    if (record) {
        moves = record->moves;
        score = record->score;
        timeElapse = record->timeElapse;
        timeCalcuate = record->timeCalcuate;
    }
}

} // namespace game
