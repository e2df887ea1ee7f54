// Tests of the daily records: the reward of a daily win, recording wins and crowns, and what is
// loaded from, left in and exchanged with the store and the cloud.
#include "game/daily/DataDaily.h"

#include "game/settings/GameSaveData.h"
#include "tests/game/GameTestFixture.h"

#include <optional>

namespace game::test {
namespace {

using Kind = DataDaily::Reward::Kind;
using Month = DataDaily::MonthScores;

// Expected texts go through the project's own record writer, so they can be compared byte for byte
// with what the store holds.
std::string Json(const Month& m) {
    return WriteJsonRecord(std::vector<int>(m.begin(), m.end()));
}

// Days count from 1 and the array from 0, so With({{29, 900}}) sets m[28]. A day of 0 would wrap
// to a huge index, so callers pass 1 to 31.
Month With(std::initializer_list<std::pair<int, int>> dayScores) {
    Month m{};
    for (auto [day, score] : dayScores) {
        m[static_cast<std::size_t>(day - 1)] = score;
    }
    return m;
}

TEST(DataDailyReward, MedalsForThe10thThe20thAndTheLastDayCrownsOtherwise) {
    const struct {
        bool solvedBefore;
        // earlier is the number of days already solved in the month, so the win being judged is
        // number earlier + 1. With 29 earlier wins the 30th is a medal in a 30-day month but still
        // a crown in a 31-day one.
        int earlier, daysInMonth;
        // A top score marks a crown only: the row with 9 earlier wins passes true and still
        // expects false, because the tenth win gives a medal.
        bool top;
        DataDaily::Reward expected;
    } cases[] = {
        {true, 5, 31, true, {Kind::none, 0, false}},      {false, 0, 31, true, {Kind::crown, 1, true}},
        {false, 0, 31, false, {Kind::crown, 1, false}},   {false, 9, 31, true, {Kind::medal, 10, false}},
        {false, 10, 31, false, {Kind::crown, 11, false}}, {false, 19, 31, false, {Kind::medal, 20, false}},
        {false, 29, 30, true, {Kind::medal, 30, false}},  {false, 29, 31, true, {Kind::crown, 30, true}},
        {false, 30, 31, false, {Kind::medal, 31, false}}, {false, 27, 28, false, {Kind::medal, 28, false}},
        {false, 27, 29, false, {Kind::crown, 28, false}}, {false, 28, 29, false, {Kind::medal, 29, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataDaily::WinReward(c.solvedBefore, c.earlier, c.daysInMonth, c.top), c.expected)
            << c.earlier << " of " << c.daysInMonth << (c.solvedBefore ? ", solved before" : "");
    }
}

TEST(DataDailyReward, DaysInMonth) {
    const struct {
        // The February rows cover each leap rule: 2024 divides by 4, 2100 by 100 but not by 400,
        // and 2000 by 400, giving 29, 28 and 29 days.
        int year, month, days;
    } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {2100, 2, 28}, {2000, 2, 29},
                 {2024, 4, 30}, {2024, 1, 31}, {2024, 12, 31}};
    for (const auto& c : cases) {
        EXPECT_EQ(DataDaily::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
}

class DataDailyTest : public GameTest {
  protected:
    // Starts the program with the given stored texts (nullopt: key absent).
    DataDaily& Start(std::optional<std::string> crowns, std::map<std::string, std::string> months = {},
                     const eng::LocalDateTime& today = START) {
        // The old records go and the new ones are stored before the engine opens, so the records
        // loaded afterwards can come only from the arguments.
        store.DeleteAll();
        if (crowns) {
            store.SetString(DataDaily::ALLTIMECROWN, *crowns);
        }
        for (const auto& [key, text] : months) {
            store.SetString(key, text);
        }
        OpenEngine(today);
        // Dropping the operations logged so far means that an empty log later proves that reading
        // wrote nothing.
        store.ops.clear();
        return *DataDaily::Instance();
    }
};

TEST_F(DataDailyTest, AFreshInstallStoresNoCrownsAndAMonthOfZerosAtFirstLook) {
    DataDaily& daily = *DataDaily::Instance();
    EXPECT_EQ(store.GetString("allTimeCrown", ""), "0");
    EXPECT_EQ(daily.allTimeCrown(), 0);
    // Caching reports false for a month without a record and does not create one; the look through
    // Solved below is what stores the zeros.
    EXPECT_FALSE(daily.CacheMonthData(2023, 2));
    EXPECT_FALSE(store.HasKey("2023_2"));

    store.ops.clear();
    EXPECT_FALSE(daily.Solved(2023, 2, 3));
    EXPECT_EQ(store.ops, (std::vector<std::string>{"2023_2=" + Json(Month{}), "Flush"}));
    // The same call now succeeds because the month has a record.
    EXPECT_TRUE(daily.CacheMonthData(2023, 2));
}

TEST_F(DataDailyTest, AWinReplacesTheDaysScoreAndCountsItsCrownOnce) {
    DataDaily& daily = *DataDaily::Instance();
    // This first look stores February's zeros ahead of time. Without it that extra write would
    // appear among the operations expected of the win.
    daily.GetScore(2024, 2, 1);
    store.ops.clear();
    LogCapture log;
    daily.SetTodayScore(2024, 2, 29, 900);
    // The order is part of the check: the crown count first, then the month, then one flush
    // covering both.
    EXPECT_EQ(store.ops,
              (std::vector<std::string>{"allTimeCrown=1", "2024_2=" + Json(With({{29, 900}})), "Flush"}));
    EXPECT_TRUE(log.Contains("Save monthDataName = 2024_2, jStr = " + Json(With({{29, 900}}))));

    store.ops.clear();
    daily.SetTodayScore(2024, 2, 29, 400); // lower, and still taken
    // Day 29 already had a score above zero, so no crown is written and the count stays at 1, even
    // though the score drops from 900 to 400.
    EXPECT_EQ(store.ops, (std::vector<std::string>{"2024_2=" + Json(With({{29, 400}})), "Flush"}));
    EXPECT_EQ(daily.allTimeCrown(), 1);
    EXPECT_EQ(daily.GetScore(2024, 2, 29), 400);

    // A game of 31 January won after midnight is recorded on its own day.
    daily.SetTodayScore(2024, 1, 31, 700);
    EXPECT_EQ(store.GetString("2024_1", ""), Json(With({{31, 700}})));
    EXPECT_EQ(daily.allTimeCrown(), 2);
}

TEST_F(DataDailyTest, ADayOutsideTheMonthReadsZeroAndIsNeverWritten) {
    DataDaily& daily = *DataDaily::Instance();
    // One valid win first gives the month a record, so the loop's log would show only writes
    // caused by the bad days. It also fixes the crown and day counts at 1.
    daily.SetTodayScore(2024, 3, 31, 500);
    store.ops.clear();
    for (int day : {0, -1, 32, 1000}) {
        EXPECT_EQ(daily.GetScore(2024, 3, day), 0) << day;
        EXPECT_FALSE(daily.Solved(2024, 3, day)) << day;
        daily.SetTodayScore(2024, 3, day, 800);
    }
    EXPECT_TRUE(store.ops.empty());
    EXPECT_EQ(daily.allTimeCrown(), 1);
    EXPECT_EQ(daily.GetCompleteCount(2024, 3), 1);
}

TEST_F(DataDailyTest, TheMonthsCountAndTopScore) {
    // Four days are non-zero but only three are solved: the -4 on day 5 does not count as a win.
    DataDaily& daily = Start("3", {{"2024_3", Json(With({{1, 500}, {2, 800}, {31, 300}, {5, -4}}))}});
    EXPECT_EQ(daily.GetCompleteCount(2024, 3), 3);
    const struct {
        // A top score must beat the stored best of 800, not equal it. In April, without any wins,
        // the score to beat is 0, so 1 is top and 0 is not.
        int score;
        bool top;
    } cases[] = {{801, true}, {800, false}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(daily.TopScoreInMonth(2024, 3, c.score), c.top) << c.score;
    }
    EXPECT_TRUE(daily.TopScoreInMonth(2024, 4, 1));
    EXPECT_FALSE(daily.TopScoreInMonth(2024, 4, 0));
}

TEST_F(DataDailyTest, StoredTextsThatCannotBeReadAreLeftUntilTheRecordChanges) {
    const std::string month = Json(With({{3, 500}}));
    // Cutting at the last comma drops the 31st number and the bracket, which is put back, leaving
    // valid JSON of the wrong length. The next text gains a 32nd number in the same way.
    const std::string thirty = month.substr(0, month.rfind(',')) + "]";
    const std::string thirtyTwo = month.substr(0, month.size() - 1) + ",0]";
    // Crowns and month fail separately: a bad count still leaves day 3 at 500, and a bad month
    // leaves the count at 4. The count 4294967297 is 2^32 + 1, which would pass as 1 if it were
    // cut to 32 bits.
    const struct Case {
        const char* what;
        std::optional<std::string> crowns, month;
        int crownsRead, day3Read;
        bool logged;
    } cases[] = {
        {"valid", "4", month, 4, 500, false},
        {"with spaces", " 4 ", " " + month + "\n", 4, 500, false},
        {"a month of 30 days", "4", thirty, 4, 0, true},
        {"a month of 32 days", "4", thirtyTwo, 4, 0, true},
        {"a month that is not JSON", "4", month.substr(0, 20), 4, 0, true},
        {"a month of texts", "4", R"(["500"])", 4, 0, true},
        {"a crown count that is not JSON", "four", month, 0, 500, true},
        {"a fractional crown count", "4.5", month, 0, 500, true},
        {"a crown count beyond 32 bits", "4294967297", month, 0, 500, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        DataDaily& daily = Start(c.crowns, {{"2024_3", *c.month}});
        EXPECT_EQ(daily.allTimeCrown(), c.crownsRead) << c.what;
        EXPECT_EQ(daily.GetScore(2024, 3, 3), c.day3Read) << c.what;
        EXPECT_EQ(log.Contains("====ex="), c.logged) << c.what;
        EXPECT_TRUE(store.ops.empty()) << c.what << ": nothing is written by reading";

        daily.SetTodayScore(2024, 3, 4, 100);
        // A readable month keeps its 500 beside the new score, while an unreadable one is replaced
        // by a month of zeros plus day 4. An unreadable crown count likewise restarts, so the win
        // stores 1.
        Month after = c.day3Read ? With({{3, 500}, {4, 100}}) : With({{4, 100}});
        EXPECT_EQ(store.GetString("2024_3", ""), Json(after)) << c.what;
        EXPECT_EQ(store.GetString("allTimeCrown", ""), std::to_string(c.crownsRead + 1)) << c.what;
    }
    // The count stops at the top.
    DataDaily& daily = Start("2147483647");
    // The stored count is the largest 32-bit signed integer; adding one would overflow, so the win
    // must leave it as it is.
    daily.SetTodayScore(2024, 3, 4, 100);
    EXPECT_EQ(store.GetString("allTimeCrown", ""), "2147483647");
}

TEST_F(DataDailyTest, TheCloudGetsTheCrownsAndThisAndLastMonthWhenReadable) {
    const std::string march = Json(With({{1, 500}}));
    // The stored months are input and the sent map is the full answer, so an extra key fails too,
    // such as January's record in the first case.
    const struct Case {
        const char* what;
        eng::LocalDateTime today;
        std::map<std::string, std::string> stored;
        std::map<std::string, std::string> sent;
    } cases[] = {
        {"both months",
         {2024, 3, 2},
         {{"2024_3", march}, {"2024_2", march}, {"2024_1", march}},
         {{"allTimeCrown", "7"}, {"2024_3", march}, {"2024_2", march}}},
        {"January reaches back to December",
         {2025, 1, 2},
         {{"2025_1", march}, {"2024_12", march}},
         {{"allTimeCrown", "7"}, {"2025_1", march}, {"2024_12", march}}},
        {"a month never played is neither sent nor made",
         {2024, 3, 2},
         {{"2024_3", march}},
         {{"allTimeCrown", "7"}, {"2024_3", march}}},
        {"an unreadable month is not sent",
         {2024, 3, 2},
         {{"2024_3", "[1,2]"}, {"2024_2", march}},
         {{"allTimeCrown", "7"}, {"2024_2", march}}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        DataDaily& daily = Start("7", c.stored, c.today);
        EXPECT_EQ(daily.GetDailyData(), c.sent) << c.what;
        // Collecting the data must not create a missing month, unlike looking at one through
        // Solved.
        EXPECT_TRUE(store.ops.empty()) << c.what;
    }
}

TEST_F(DataDailyTest, TheCloudsRecordsAreTakenOnlyWhenReadable) {
    const std::string local = Json(With({{1, 500}}));
    // The outer spaces make the text differ from what the writer would give, so the checks show
    // that a readable record is stored exactly as received.
    const std::string cloud = " " + Json(With({{2, 900}})) + " ";
    // January's text in the first case is valid yet must not be stored, since only this month and
    // last month are taken. In the last case 4294967296 is 2^32, which would become 0 if cut to 32
    // bits.
    const struct Case {
        const char* what;
        std::map<std::string, std::string> received;
        int crowns;
        std::string march, february;
        std::vector<std::string> writes;
    } cases[] = {
        {"all readable",
         {{"allTimeCrown", "12"}, {"2024_3", cloud}, {"2024_2", cloud}, {"2024_1", cloud}},
         12,
         cloud,
         cloud,
         {"allTimeCrown=12", "2024_3=" + cloud, "2024_2=" + cloud, "Flush"}},
        {"nothing readable",
         {{"allTimeCrown", "12x"}, {"2024_3", "[2,"}, {"2024_2", Json(Month{}) + "x"}},
         3,
         local,
         local,
         {}},
        {"only this month", {{"2024_3", cloud}}, 3, cloud, local, {"2024_3=" + cloud, "Flush"}},
        {"counts out of range",
         {{"allTimeCrown", "-4"}, {"2024_3", "[1e20]"}, {"2024_2", "[4294967296]"}},
         3,
         local,
         local,
         {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        DataDaily& daily = Start("3", {{"2024_3", local}, {"2024_2", local}});
        // With both months in memory, the scores read afterwards show whether the cached copies
        // were replaced along with the stored texts.
        daily.GetScore(2024, 3, 1); // both months cached before the cloud's arrive
        daily.GetScore(2024, 2, 1);
        daily.SetLoginDailyData(c.received);
        // With nothing accepted the list is empty, so not even a flush may happen.
        EXPECT_EQ(store.ops, c.writes) << c.what;
        EXPECT_EQ(daily.allTimeCrown(), c.crowns) << c.what;
        EXPECT_EQ(store.GetString("2024_3", ""), c.march) << c.what;
        EXPECT_EQ(store.GetString("2024_2", ""), c.february) << c.what;
        // The cloud's month replaces the local one and is not merged with it: day 2 becomes 900,
        // and in February day 1 falls from 500 to 0.
        EXPECT_EQ(daily.GetScore(2024, 3, 2), c.march == cloud ? 900 : 0) << c.what;
        EXPECT_EQ(daily.GetScore(2024, 2, 1), c.february == cloud ? 0 : 500) << c.what;
        EXPECT_FALSE(store.HasKey("2024_1")) << c.what;
    }
}

} // namespace
} // namespace game::test
