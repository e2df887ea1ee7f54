// Daily challenge records.
#include "game/daily/DataDaily.h"

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/settings/GameSaveData.h"
#include "game/settings/JsonRecord.h"
#include "game/util/SaturatingAdd.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace game {

namespace {

// Keeps monthly score arrays in a memory cache backed by the saved game, and decides what a win
// earns. The score queries go through Month, which loads a record on first use or creates an empty
// one. SetTodayScore changes the cached array and then saves it. The cloud methods deal in raw
// text for the current and the previous month, and check each text before passing it on or storing
// it.
bool RealDay(int day) {
    return day >= 1 && day <= DataDaily::MONTH_ENTRIES;
}

// A month's scores from text, or nullopt (logged) when it is not exactly 31 whole numbers.
std::optional<DataDaily::MonthScores> ReadMonth(const std::string& text, const std::string& source) {
    auto list = ReadJsonRecord<std::vector<int>>(text, source);
    if (!list) {
        return std::nullopt;
    }
    if (list->size() != DataDaily::MONTH_ENTRIES) {
        eng::Log("====ex=" + source + " holds " + std::to_string(list->size()) + " days, not " +
                 std::to_string(DataDaily::MONTH_ENTRIES));
        return std::nullopt;
    }
    DataDaily::MonthScores month{};
    // The size test above is what keeps this copy inside the fixed array.
    std::copy(list->begin(), list->end(), month.begin());
    return month;
}

std::string WriteMonth(const DataDaily::MonthScores& month) {
    return WriteJsonRecord(std::vector<int>(month.begin(), month.end()));
}

// The current month by the device's date, and the one before it.
struct ThisAndLastMonth {
    int year, month, lastYear, lastMonth;
};

ThisAndLastMonth MonthsNow() {
    eng::Engine* engine = eng::Engine::Current();
    const eng::LocalDateTime now = engine ? engine->Clock().LocalNow() : eng::LocalDateTime{};
    // January has to step back a year: 2024-1 is paired with 2023-12.
    if (now.month == 1) {
        return {now.year, now.month, now.year - 1, 12};
    }
    return {now.year, now.month, now.year, now.month - 1};
}

} // namespace

DataDaily::Reward DataDaily::WinReward(bool solvedBefore, int earlierCount, int daysInMonth,
                                       bool topScoreInMonth) {
    if (solvedBefore) {
        return {};
    }
    const int count = earlierCount + 1;
    // earlierCount leaves out the present win, so 9 means this is the 10th solved day. In a 30-day
    // month an earlierCount of 29 gives count 30 and a medal as well. Medals ignore
    // topScoreInMonth.
    if (earlierCount == 9 || earlierCount == 19 || count == daysInMonth) {
        return {Reward::Kind::medal, count, false};
    }
    return {Reward::Kind::crown, count, topScoreInMonth};
}

int DataDaily::DaysInMonth(int year, int month) {
    return eng::DaysInMonth(year, month);
}

void DataDaily::Awake() {
    showingYear = 0;
    showingMonth = 0;
    const std::string text = GameSaveData::Instance()->Load(ALLTIMECROWN);
    if (text.empty()) {
        crowns = 0;
        // A first start stores the zero at once, so later starts find a record.
        GameSaveData::Instance()->SaveFromType(ALLTIMECROWN, crowns);
        return;
    }
    crowns = ReadJsonRecord<int>(text, ALLTIMECROWN).value_or(0);
}

std::string DataDaily::GetKeyName(int year, int month) {
    return std::to_string(year) + "_" + std::to_string(month);
}

std::optional<DataDaily::MonthScores> DataDaily::ReadStoredMonth(const std::string& key) const {
    const std::string text = GameSaveData::Instance()->Load(key);
    if (text.empty()) {
        return std::nullopt;
    }
    return ReadMonth(text, key);
}

bool DataDaily::CacheMonthData(int year, int month) {
    const std::string key = GetKeyName(year, month);
    if (cachedScores.contains(key)) {
        return true;
    }
    const std::string text = GameSaveData::Instance()->Load(key);
    if (text.empty()) {
        return false;
    }
    // An unreadable record is cached as zeros and still reported as present. That keeps Month from
    // calling InitMonthData, which would overwrite the stored text.
    cachedScores[key] = ReadMonth(text, key).value_or(MonthScores{});
    return true;
}

void DataDaily::RefreshCacheMonthData(int year, int month) {
    const std::string key = GetKeyName(year, month);
    if (auto stored = ReadStoredMonth(key)) {
        cachedScores[key] = *stored;
    }
}

void DataDaily::InitMonthData(int year, int month) {
    const std::string key = GetKeyName(year, month);
    cachedScores[key] = MonthScores{};
    GameSaveData::Instance()->Save(key, WriteMonth(cachedScores[key]));
}

DataDaily::MonthScores& DataDaily::Month(int year, int month) {
    if (!CacheMonthData(year, month)) {
        InitMonthData(year, month);
    }
    // The reference points into a std::map, so it stays valid when other months are added to the
    // cache.
    return cachedScores[GetKeyName(year, month)];
}

int DataDaily::GetScore(int year, int month, int day) {
    return RealDay(day) ? Month(year, month)[day - 1] : 0;
}

bool DataDaily::Solved(int year, int month, int day) {
    return GetScore(year, month, day) != 0;
}

int DataDaily::GetCompleteCount(int year, int month) {
    const MonthScores& scores = Month(year, month);
    return static_cast<int>(std::count_if(scores.begin(), scores.end(), [](int s) { return s > 0; }));
}

bool DataDaily::TopScoreInMonth(int year, int month, int score) {
    const MonthScores& scores = Month(year, month);
    // The comparison is strict, so a tie is not a top score, and unsolved days count as 0. The day
    // being won is compared too: ask before SetTodayScore stores the score, or it meets itself and
    // the answer is false.
    return std::all_of(scores.begin(), scores.end(), [score](int s) { return score > s; });
}

void DataDaily::SetTodayScore(int year, int month, int day, int score) {
    if (!RealDay(day)) {
        eng::Log("====ex=no day " + std::to_string(day) + " in " + GetKeyName(year, month));
        return;
    }
    GameSaveData::Batch batch;
    MonthScores& scores = Month(year, month);
    // This must be tested before the score is overwritten, because the old 0 is the sole sign of a
    // first win. Replaying a solved day changes its score but adds no crown.
    if (scores[day - 1] == 0) {
        IncreaseAndSaveAllTimeCrown();
    }
    scores[day - 1] = score;
    const std::string key = GetKeyName(year, month);
    const std::string text = WriteMonth(scores);
    GameSaveData::Instance()->Save(key, text);
    eng::Log("Save monthDataName = " + key + ", jStr = " + text);
}

void DataDaily::IncreaseAndSaveAllTimeCrown() {
    // The addition saturates, so a full counter stays at its maximum and does not wrap to a
    // negative number.
    crowns = SaturatingAdd(crowns, 1);
    GameSaveData::Instance()->SaveFromType(ALLTIMECROWN, crowns);
}

std::map<std::string, std::string> DataDaily::GetDailyData() {
    std::map<std::string, std::string> dic{{ALLTIMECROWN, std::to_string(crowns)}};
    const ThisAndLastMonth m = MonthsNow();
    for (const auto& [year, month] : {std::pair{m.year, m.month}, std::pair{m.lastYear, m.lastMonth}}) {
        const std::string key = GetKeyName(year, month);
        // CacheMonthData is used here and not Month, so collecting data for the cloud does not
        // create records for unplayed months. It also returns true for unreadable text, which is
        // why the text is parsed again below.
        if (!CacheMonthData(year, month)) {
            continue;
        }
        // Only a readable record goes to the cloud; it goes as it is stored.
        if (const std::string text = GameSaveData::Instance()->Load(key); ReadMonth(text, key)) {
            dic[key] = text;
        }
    }
    return dic;
}

void DataDaily::SetLoginDailyData(const std::map<std::string, std::string>& dic) {
    GameSaveData::Batch batch;
    if (auto it = dic.find(ALLTIMECROWN); it != dic.end()) {
        const std::string& text = it->second;
        int count = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        // All three tests are needed: "12x" stops before the end, "-3" parses but is negative, and
        // 2147483648 reports an out-of-range error. An accepted count replaces the local one even
        // when it is smaller.
        if (error == std::errc{} && end == text.data() + text.size() && count >= 0) {
            crowns = count;
            GameSaveData::Instance()->SaveFromType(ALLTIMECROWN, crowns);
        } else {
            eng::Log("====ex=the cloud's crown count is not a decimal number from 0 to 2147483647: " +
                     eng::Excerpt(text));
        }
    }
    // The two months come from the device's date; records of other months in the map are ignored.
    const ThisAndLastMonth m = MonthsNow();
    TakeCloudMonth(dic, m.year, m.month);
    TakeCloudMonth(dic, m.lastYear, m.lastMonth);
}

void DataDaily::TakeCloudMonth(const std::map<std::string, std::string>& dic, int year, int month) {
    const std::string key = GetKeyName(year, month);
    auto it = dic.find(key);
    if (it == dic.end()) {
        return;
    }
    eng::Log(std::to_string(month) + "==dic[monthDataName].Value==" + eng::Excerpt(it->second));
    if (ReadMonth(it->second, "the cloud's " + key)) {
        // The parsed scores serve just as a check; the text is stored as received. Saving comes
        // first because the refresh rereads the store, and without the refresh the cache would
        // keep the old scores.
        GameSaveData::Instance()->Save(key, it->second);
        RefreshCacheMonthData(year, month);
    }
}

} // namespace game
