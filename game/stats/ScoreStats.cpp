// Today's won games and the seven-day window.
#include "game/stats/ScoreStats.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/settings/GameSaveData.h"

#include <algorithm>
#include <chrono>

namespace game {

namespace {

// Keeps two stored lists: day7Status, with the best score of each day in a seven-day window, and
// scoreDataList, the won games with the newest first. InitData goes first and either restores both
// or opens a new window starting today. SetTodayScore then records a win in them, and the getters
// read them without changing their order. Days are matched by comparing date texts, so dates must
// be built by DateText.
std::vector<ScoreData> ByScoreDescending(std::vector<ScoreData> list) {
    // A stable sort keeps tied entries in their incoming order, so of two equal wins today the
    // newer stays ahead.
    std::stable_sort(list.begin(), list.end(),
                     [](const ScoreData& a, const ScoreData& b) { return a.score > b.score; });
    return list;
}

eng::LocalDateTime LocalNow() {
    eng::Engine* engine = eng::Engine::Current();
    return engine ? engine->Clock().LocalNow() : eng::LocalDateTime{};
}

} // namespace

std::string ScoreStats::DateText(int year, int month, int day, int daysLater) {
    namespace chr = std::chrono;
    // Adding to sys_days carries over month and year ends: 2024, 12, 30 with daysLater 3 gives
    // "2025-1-2". Month and day are not padded, so these texts suit equality tests but not
    // ordering.
    const chr::sys_days start = chr::year_month_day{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                                    chr::day{static_cast<unsigned>(day)}};
    const chr::year_month_day d{start + chr::days{daysLater}};
    return std::to_string(static_cast<int>(d.year())) + "-" +
           std::to_string(static_cast<unsigned>(d.month())) + "-" +
           std::to_string(static_cast<unsigned>(d.day()));
}

std::string ScoreStats::Today() {
    const eng::LocalDateTime now = LocalNow();
    return DateText(now.year, now.month, now.day);
}

void ScoreStats::InitData() {
    GameSaveData& data = *GameSaveData::Instance();
    const std::string window = data.Load(DAY7_STATUS);
    if (window.empty()) {
        ResetData();
        return;
    }
    auto stored = ReadJsonRecord<std::vector<ScoreData>>(window, DAY7_STATUS);
    if (stored && stored->size() != WINDOW_DAYS) {
        eng::Log("====ex=" + std::string(DAY7_STATUS) + " holds " + std::to_string(stored->size()) +
                 " days, not " + std::to_string(WINDOW_DAYS));
        stored.reset();
    }
    if (!stored) {
        // The new window is opened in memory only, so the unreadable text stays in the store until
        // a later save replaces it.
        OpenWindow();
        return;
    }
    day7Status = std::move(*stored);
    // WindowStays reads day7Status, so the stored window must be moved in before this call.
    if (!WindowStays()) {
        ResetData();
        return;
    }
    scoreDataList.clear();
    if (const std::string list = data.Load(SCORE_DATA_LIST); !list.empty()) {
        // A damaged list falls back to the one just cleared, while the window is kept.
        scoreDataList = ReadJsonRecord<std::vector<ScoreData>>(list, SCORE_DATA_LIST).value_or(scoreDataList);
    }
}

// Walks the window from its first day. With scores on days one and two and today as day three, the
// window stays; a 0 on day two ends it. The date is tested before the score, so today itself needs
// no win yet.
bool ScoreStats::WindowStays() const {
    const std::string today = Today();
    for (const ScoreData& day : day7Status) {
        if (day.date == today) {
            return true;
        }
        if (day.score <= 0) {
            return false; // a day of the window passed without a win
        }
    }
    return false; // the window's seven days are over
}

void ScoreStats::OpenWindow() {
    // The clock is read once for all seven entries, so midnight passing during the loop cannot
    // leave a gap or a repeated day.
    const eng::LocalDateTime now = LocalNow();
    day7Status.clear();
    for (int i = 0; i < WINDOW_DAYS; ++i) {
        day7Status.push_back({0, 0, 0, DateText(now.year, now.month, now.day, i)});
    }
    scoreDataList.clear();
}

void ScoreStats::ResetData() {
    OpenWindow();
    GameSaveData& data = *GameSaveData::Instance();
    // Both lists are committed together, so a new window is not stored beside the old list of
    // games.
    GameSaveData::Batch batch;
    data.SaveFromType(DAY7_STATUS, day7Status);
    data.SaveFromType(SCORE_DATA_LIST, scoreDataList);
}

void ScoreStats::SetTodayScore(int score, int moves, int time) {
    const std::string today = Today();
    GameSaveData& data = *GameSaveData::Instance();
    GameSaveData::Batch batch;
    // Inserting at the front keeps today's wins in one run at the start of the list, which
    // GetTodayTopScore relies on.
    scoreDataList.insert(scoreDataList.begin(), ScoreData{score, moves, time, today});
    data.SaveFromType(SCORE_DATA_LIST, scoreDataList);
    auto day = std::find_if(day7Status.begin(), day7Status.end(),
                            [&today](const ScoreData& d) { return d.date == today; });
    // Today can lie outside the window if the game runs on past its last day; then only the list
    // grows. A day holding 500 is left alone by a win of 300.
    if (day != day7Status.end() && day->score < score) {
        day->score = score;
        data.SaveFromType(DAY7_STATUS, day7Status);
    }
}

std::vector<ScoreData> ScoreStats::GetTodayTopScore() const {
    const std::string today = Today();
    auto end = std::find_if(scoreDataList.begin(), scoreDataList.end(),
                            [&today](const ScoreData& d) { return d.date != today; });
    return ByScoreDescending({scoreDataList.begin(), end});
}

std::vector<ScoreData> ScoreStats::Get7DaysTopScore() const {
    // Sorts a copy, because WindowStays needs day7Status itself in date order.
    return ByScoreDescending(day7Status);
}

// The pointer leads into day7Status and is good only until InitData replaces the window. It is
// null when today is outside the window, and a found day may still have a score of 0.
const ScoreData* ScoreStats::GetTodayHighScore() const {
    const std::string today = Today();
    for (const ScoreData& day : day7Status) {
        if (day.date == today) {
            return &day;
        }
    }
    return nullptr;
}

} // namespace game
