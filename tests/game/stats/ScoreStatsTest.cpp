// Tests of today's scores and the seven-day window: opening, keeping and replacing the window across
// calendar boundaries, recording wins, and what is loaded from and left in the store.
#include "game/stats/ScoreStats.h"

#include "game/settings/GameSaveData.h"
#include "tests/game/GameTestFixture.h"

#include <optional>

namespace game::test {
namespace {

using Days = std::vector<ScoreData>;

// A window or list of (date, score) entries; moves and time do not matter to the window.
Days Entries(std::initializer_list<std::pair<const char*, int>> entries) {
    Days days;
    for (const auto& [date, score] : entries) {
        // The order of the braces is score, moves, time, date, so the two zeros are the moves and
        // the time.
        days.push_back({score, 0, 0, date});
    }
    return days;
}

std::vector<std::string> Dates(const Days& days) {
    std::vector<std::string> dates;
    for (const ScoreData& d : days) {
        dates.push_back(d.date);
    }
    return dates;
}

std::vector<int> Scores(const Days& days) {
    std::vector<int> scores;
    for (const ScoreData& d : days) {
        scores.push_back(d.score);
    }
    return scores;
}

// Noon is the default so that a test crosses midnight only when it asks to, as the one that passes
// hour 23 does.
constexpr eng::LocalDateTime Day(int year, int month, int day, int hour = 12) {
    return {year, month, day, hour, 0, 0};
}

// Each call to Start is a fresh launch: it empties the store, puts the given texts in, opens a new
// engine on the given day and returns the scores loaded there. References returned by an earlier
// Start belong to an earlier launch and should not be used after the next one.
class ScoreStatsTest : public GameTest {
  protected:
    // Starts the program on the given day with the given stored texts (nullopt: key absent).
    ScoreStats& Start(const eng::LocalDateTime& today, std::optional<std::string> window,
                      std::optional<std::string> list = std::nullopt) {
        // The texts have to be in place before the engine opens and Instance() is called, since
        // loading is what the tests look at. Clearing first keeps the texts of an earlier row from
        // standing in for a key that should be absent.
        store.DeleteAll();
        if (window) {
            store.SetString(ScoreStats::DAY7_STATUS, *window);
        }
        if (list) {
            store.SetString(ScoreStats::SCORE_DATA_LIST, *list);
        }
        OpenEngine(today);
        // The list is emptied between opening the engine and the first Instance() call. It
        // therefore drops the setup writes above but keeps whatever loading the scores writes,
        // such as a new window and its flush.
        store.ops.clear();
        return *ScoreStats::Instance();
    }
};

// The rows cover the leap rule from each side: 2024 and 2000 have a February 29, while 2023 and
// 2100 do not, 2100 being a century year not divisible by 400. Others cross the end of a year and
// of a 30-day month. Dates carry no leading zeros, as in "2024-3-1", and the window comparisons
// depend on that exact text.
TEST_F(ScoreStatsTest, ANewWindowRunsSevenDaysFromTodayAcrossCalendarEnds) {
    const struct Case {
        eng::LocalDateTime today;
        std::vector<std::string> dates;
    } cases[] = {
        {Day(2024, 2, 26),
         {"2024-2-26", "2024-2-27", "2024-2-28", "2024-2-29", "2024-3-1", "2024-3-2", "2024-3-3"}},
        {Day(2023, 2, 25),
         {"2023-2-25", "2023-2-26", "2023-2-27", "2023-2-28", "2023-3-1", "2023-3-2", "2023-3-3"}},
        {Day(2100, 2, 27),
         {"2100-2-27", "2100-2-28", "2100-3-1", "2100-3-2", "2100-3-3", "2100-3-4", "2100-3-5"}},
        {Day(2000, 2, 28),
         {"2000-2-28", "2000-2-29", "2000-3-1", "2000-3-2", "2000-3-3", "2000-3-4", "2000-3-5"}},
        {Day(2024, 12, 29),
         {"2024-12-29", "2024-12-30", "2024-12-31", "2025-1-1", "2025-1-2", "2025-1-3", "2025-1-4"}},
        {Day(2024, 4, 28),
         {"2024-4-28", "2024-4-29", "2024-4-30", "2024-5-1", "2024-5-2", "2024-5-3", "2024-5-4"}},
    };
    for (const Case& c : cases) {
        ScoreStats& stats = Start(c.today, std::nullopt);
        EXPECT_EQ(Dates(stats.Get7DaysStatus()), c.dates) << c.dates.front();
        EXPECT_EQ(Scores(stats.Get7DaysStatus()), std::vector<int>(7, 0)) << c.dates.front();
        EXPECT_EQ(ScoreStats::Today(), c.dates.front());
    }
    // Stored whole, with the game list emptied, in one flush.
    Start(Day(2024, 3, 2), std::nullopt);
    // The expected text is put together by hand instead of with WriteJsonRecord, so the member
    // order and the date format of the stored window are checked on their own and not against the
    // same writer.
    std::string window = "[";
    for (const char* date :
         {"2024-3-2", "2024-3-3", "2024-3-4", "2024-3-5", "2024-3-6", "2024-3-7", "2024-3-8"}) {
        // A comma goes before each day but the first: the text has length 1 just while it holds
        // the opening bracket alone.
        window += std::string(window.size() > 1 ? "," : "") + R"({"score":0,"moves":0,"time":0,"date":")" +
                  date + "\"}";
    }
    window += "]";
    EXPECT_EQ(store.ops, (std::vector<std::string>{"day7Status=" + window, "scoreDataList=[]", "Flush"}));
}

// A window is kept when today is one of its dates and each day before today has a score other than
// 0; today itself may still be 0. With today 2024-3-2, the window from 2024-2-28 contains today,
// but 2024-2-29 has score 0, so it is replaced. A window that lies wholly in the past or wholly in
// the future fails on the first condition, whatever its scores.
TEST_F(ScoreStatsTest, TheStoredWindowIsKeptWhileTodayIsInItAndNoDayWasMissed) {
    // The same list is stored for all rows, even those set in 2023 or 2025. Whether it survives
    // depends on the window alone; the dates of its entries play no part.
    const Days games = Entries({{"2024-3-2", 700}, {"2024-3-1", 500}});
    const struct Case {
        const char* what;
        eng::LocalDateTime today;
        Days window;
        bool kept;
    } cases[] = {
        {"opened today", Day(2024, 3, 2),
         Entries({{"2024-3-2", 0},
                  {"2024-3-3", 0},
                  {"2024-3-4", 0},
                  {"2024-3-5", 0},
                  {"2024-3-6", 0},
                  {"2024-3-7", 0},
                  {"2024-3-8", 0}}),
         true},
        {"every day so far won, across the leap day", Day(2024, 3, 2),
         Entries({{"2024-2-27", 1},
                  {"2024-2-28", 1},
                  {"2024-2-29", 1},
                  {"2024-3-1", 1},
                  {"2024-3-2", 0},
                  {"2024-3-3", 0},
                  {"2024-3-4", 0}}),
         true},
        {"the leap day missed", Day(2024, 3, 2),
         Entries({{"2024-2-28", 500},
                  {"2024-2-29", 0},
                  {"2024-3-1", 600},
                  {"2024-3-2", 0},
                  {"2024-3-3", 0},
                  {"2024-3-4", 0},
                  {"2024-3-5", 0}}),
         false},
        {"days 1 and 2 won, day 3 missed, started on day 4", Day(2023, 3, 2),
         Entries({{"2023-2-27", 500},
                  {"2023-2-28", 600},
                  {"2023-3-1", 0},
                  {"2023-3-2", 0},
                  {"2023-3-3", 0},
                  {"2023-3-4", 0},
                  {"2023-3-5", 0}}),
         false},
        {"across the year end", Day(2025, 1, 1),
         Entries({{"2024-12-28", 9},
                  {"2024-12-29", 9},
                  {"2024-12-30", 9},
                  {"2024-12-31", 9},
                  {"2025-1-1", 0},
                  {"2025-1-2", 0},
                  {"2025-1-3", 0}}),
         true},
        {"a missed day across the year end", Day(2025, 1, 1),
         Entries({{"2024-12-30", 9},
                  {"2024-12-31", 0},
                  {"2025-1-1", 0},
                  {"2025-1-2", 0},
                  {"2025-1-3", 0},
                  {"2025-1-4", 0},
                  {"2025-1-5", 0}}),
         false},
        {"across a 30-day month's end", Day(2023, 5, 1),
         Entries({{"2023-4-28", 3},
                  {"2023-4-29", 3},
                  {"2023-4-30", 3},
                  {"2023-5-1", 0},
                  {"2023-5-2", 0},
                  {"2023-5-3", 0},
                  {"2023-5-4", 0}}),
         true},
        {"all seven days won and over", Day(2024, 3, 2),
         Entries({{"2024-2-24", 1},
                  {"2024-2-25", 1},
                  {"2024-2-26", 1},
                  {"2024-2-27", 1},
                  {"2024-2-28", 1},
                  {"2024-2-29", 1},
                  {"2024-3-1", 1}}),
         false},
        {"the last day of the window", Day(2024, 3, 1),
         Entries({{"2024-2-24", 1},
                  {"2024-2-25", 1},
                  {"2024-2-26", 1},
                  {"2024-2-27", 1},
                  {"2024-2-28", 1},
                  {"2024-2-29", 1},
                  {"2024-3-1", 0}}),
         true},
        {"a window still to come (the clock was set back)", Day(2024, 3, 2),
         Entries({{"2024-3-5", 0},
                  {"2024-3-6", 0},
                  {"2024-3-7", 0},
                  {"2024-3-8", 0},
                  {"2024-3-9", 0},
                  {"2024-3-10", 0},
                  {"2024-3-11", 0}}),
         false},
    };
    for (const Case& c : cases) {
        ScoreStats& stats = Start(c.today, WriteJsonRecord(c.window), WriteJsonRecord(games));
        if (c.kept) {
            EXPECT_EQ(stats.Get7DaysStatus(), c.window) << c.what;
            EXPECT_EQ(stats.scoreDataList, games) << c.what;
            // Loading a window that is still good must not write anything, not even the same text
            // again.
            EXPECT_TRUE(store.ops.empty()) << c.what;
        } else {
            // A replaced window begins today with seven zero scores, and the game list is emptied
            // with it. Both the objects in memory and the stored texts are checked, because the
            // two must agree from the start.
            EXPECT_EQ(Dates(stats.Get7DaysStatus()).front(), ScoreStats::Today()) << c.what;
            EXPECT_EQ(Scores(stats.Get7DaysStatus()), std::vector<int>(7, 0)) << c.what;
            EXPECT_TRUE(stats.scoreDataList.empty()) << c.what;
            EXPECT_EQ(store.GetString(ScoreStats::DAY7_STATUS, ""), WriteJsonRecord(stats.day7Status))
                << c.what;
            EXPECT_EQ(store.GetString(ScoreStats::SCORE_DATA_LIST, ""), "[]") << c.what;
            // The window and the list are two writes but share one flush, so they reach the disk
            // together.
            EXPECT_EQ(std::count(store.ops.begin(), store.ops.end(), "Flush"), 1) << c.what;
        }
    }
}

TEST_F(ScoreStatsTest, StoredTextsThatCannotBeReadAreLeftUntilTheNextWin) {
    // Today is 2024-3-2 in this test, the second day of this window. The first day has a score, so
    // the valid window passes the check for missed days and can be kept.
    const std::string window = WriteJsonRecord(Entries({{"2024-3-1", 400},
                                                        {"2024-3-2", 0},
                                                        {"2024-3-3", 0},
                                                        {"2024-3-4", 0},
                                                        {"2024-3-5", 0},
                                                        {"2024-3-6", 0},
                                                        {"2024-3-7", 0}}));
    const std::string list = WriteJsonRecord(Entries({{"2024-3-1", 400}}));
    // The last ",{" marks where the seventh day begins. Cutting there and closing the bracket
    // again leaves six well-formed days, so the row fails on the count and not on the JSON.
    const std::string sixDays = window.substr(0, window.rfind(",{")) + "]";
    // Dropping the closing bracket and adding the text from the last ",{" onwards repeats the
    // seventh day, bracket included. The result is valid JSON with eight entries, the last two
    // both dated 2024-3-7.
    const std::string eightDays = window.substr(0, window.size() - 1) + window.substr(window.rfind(",{"));
    const struct Case {
        const char* what;
        std::string window, list;
        bool windowKept, listKept, logged;
    } cases[] = {
        {"both valid", window, list, true, true, false},
        {"a window of six days", sixDays, list, false, false, true},
        {"a window of eight days", eightDays, list, false, false, true},
        {"a window that is not JSON", window.substr(0, 40), list, false, false, true},
        {"a day without its date", R"([{"score":0,"moves":0,"time":0}])", list, false, false, true},
        {"a list that is not JSON", window, "[{\"score\":", true, false, true},
        {"a list of the wrong kind", window, R"({"score":1})", true, false, true},
    };
    // A window that cannot be used takes the list down with it, even a readable list, while an
    // unreadable list leaves a good window alone.
    for (const Case& c : cases) {
        // The capture must exist before Start, because the message is logged while the scores
        // load.
        LogCapture log;
        ScoreStats& stats = Start(Day(2024, 3, 2), c.window, c.list);
        EXPECT_EQ(log.Contains("====ex="), c.logged) << c.what;
        // This differs from an absent or outdated window, which is replaced in the store at once.
        // Here the fresh window exists in memory only, and the unreadable text stays stored until
        // a win writes over it.
        EXPECT_TRUE(store.ops.empty()) << c.what << ": nothing is written at start";
        EXPECT_EQ(stats.Get7DaysStatus().size(), 7u) << c.what;
        // The 400 of 2024-3-1 tells the two cases apart: it is the first score of the stored
        // window, while a fresh one starts with 0.
        EXPECT_EQ(stats.Get7DaysStatus().front().score, c.windowKept ? 400 : 0) << c.what;
        EXPECT_EQ(stats.scoreDataList.size(), c.listKept ? 1u : 0u) << c.what;
        // Today is the second entry of the kept window and the first entry of a fresh one. Finding
        // the same date in both cases shows that the entry is looked up by date and not by
        // position.
        EXPECT_EQ(stats.GetTodayHighScore()->date, "2024-3-2") << c.what;

        // A score of 900 beats today's 0 in each row, so this win writes the window as well as the
        // list. A score that did not raise the day's best would leave the window text as it was.
        stats.SetTodayScore(900, 100, 200);
        EXPECT_EQ(store.GetString(ScoreStats::DAY7_STATUS, ""), WriteJsonRecord(stats.day7Status)) << c.what;
        EXPECT_EQ(store.GetString(ScoreStats::SCORE_DATA_LIST, ""), WriteJsonRecord(stats.scoreDataList))
            << c.what;
    }
}

// The list is written after each win, but the window only when the score is above today's best.
// From 0, the wins 500 and 800 raise it; 650 is lower, and the second 800 merely equals it, so
// neither writes day7Status.
TEST_F(ScoreStatsTest, WinsRaiseTodaysBestAndJoinTheListNewestFirst) {
    ScoreStats& stats = Start(Day(2024, 3, 2), std::nullopt);
    const struct {
        int score;
        std::vector<std::string> writes; // keys written, then one flush
    } wins[] = {
        {500, {"scoreDataList", "day7Status"}},
        {800, {"scoreDataList", "day7Status"}},
        {650, {"scoreDataList"}},
        {800, {"scoreDataList"}},
    };
    for (const auto& w : wins) {
        store.ops.clear();
        stats.SetTodayScore(w.score, 90, 120);
        std::vector<std::string> keys;
        for (const std::string& op : store.ops) {
            // An operation reads "key=value", or plain "Flush". With no equals sign, find gives
            // npos and substr returns the whole word, so the flush stays in the list as the last
            // item.
            keys.push_back(op.substr(0, op.find('=')));
        }
        std::vector<std::string> expected = w.writes;
        expected.push_back("Flush");
        EXPECT_EQ(keys, expected) << w.score;
    }
    // The list keeps the order of play with the latest win in front, whereas today's top scores
    // further down are sorted from high to low. Equal scores are not merged: both 800s appear in
    // each.
    EXPECT_EQ(Scores(stats.scoreDataList), (std::vector<int>{800, 650, 800, 500}));
    EXPECT_EQ(stats.scoreDataList.front(), (ScoreData{800, 90, 120, "2024-3-2"}));
    EXPECT_EQ(Scores(stats.GetTodayTopScore()), (std::vector<int>{800, 800, 650, 500}));
    EXPECT_EQ(stats.GetTodayHighScore()->score, 800);
    EXPECT_EQ(Scores(stats.Get7DaysTopScore()), (std::vector<int>{800, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Scores(stats.Get7DaysStatus()), (std::vector<int>{800, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ScoreStatsTest, AfterMidnightTodaysListStartsEmptyAndTheWindowIsNotRechecked) {
    // One hour before midnight, so that the single hour added below lands on 2024-3-3 at 00:00
    // while the program keeps running.
    ScoreStats& stats = Start(Day(2024, 3, 2, 23), std::nullopt);
    stats.SetTodayScore(700, 90, 120);
    clock->AdvanceMilliseconds(3600 * 1000);
    EXPECT_TRUE(stats.GetTodayTopScore().empty());
    // The win of the day before is still in the list; it is just not counted among today's scores.
    EXPECT_EQ(stats.scoreDataList.size(), 1u);

    stats.SetTodayScore(300, 90, 120);
    EXPECT_EQ(Scores(stats.GetTodayTopScore()), (std::vector<int>{300}));
    // The date is taken anew for each win, so 300 goes to the second day of the window and the 700
    // of the first day stays.
    EXPECT_EQ(Scores(stats.Get7DaysStatus()), (std::vector<int>{700, 300, 0, 0, 0, 0, 0}));

    // A week later, still running: today is outside the window, so only the list changes.
    clock->AdvanceMilliseconds(7LL * 24 * 3600 * 1000);
    // It is now 2024-3-10 and the window ended on 2024-3-8. No entry carries today's date, so the
    // result is null, and a caller has to check for that before reading a score from it.
    EXPECT_EQ(stats.GetTodayHighScore(), nullptr);
    stats.SetTodayScore(900, 90, 120);
    // With no entry for today, the 900 changes nothing in the window, and no new window is opened
    // in its place. That happens at a launch, as the tests above show. The win still joins the
    // list as its third entry.
    EXPECT_EQ(Scores(stats.Get7DaysStatus()), (std::vector<int>{700, 300, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stats.scoreDataList.size(), 3u);
}

} // namespace
} // namespace game::test
