// Tests of the three-way merge of cloud records: nothing solved or won on either side is lost.
#include "game/settings/CloudMerge.h"

#include "game/settings/JsonRecord.h"
#include "game/stats/TotalStats.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace game::test {
namespace {

// A month of 31 scores with the given days (1-based) set.
std::string MonthText(std::initializer_list<std::pair<int, int>> days) {
    // A zero stands for a day not solved. Days count from 1 and the vector from 0, so day 31 goes
    // to index 31 - 1 = 30; a day must lie between 1 and 31.
    std::vector<int> scores(31, 0);
    for (auto [day, score] : days) {
        scores[day - 1] = score;
    }
    // Expected and given months go through the same writer, so the tests can compare them as plain
    // text.
    return WriteJsonRecord(scores);
}

// The arguments follow the order of the assignments below, and all but the last are ints, so two
// swapped ones would compile without a word.
std::string StatsText(int played, int won, int streak, int bestMoves, int bestScore, int bestTime, int sum,
                      bool last = false) {
    TotalStats::Stats s;
    s.gamePlayed = played;
    s.gameWon = won;
    s.winningStreak = streak;
    s.lastGameResult = last;
    s.bestMoves = bestMoves;
    s.bestScore = bestScore;
    s.bestTime = bestTime;
    s.cumulativeScore = sum;
    return WriteJsonRecord(s);
}

struct Case {
    const char* what;
    std::string key;
    // An empty optional means the side doesn't have the key at all, which is a different case from
    // a text that can't be read.
    std::optional<std::string> local, remote, base;
    std::string expected;
};

// Counters add what both sides gained over the base: crowns of 7 and 9 over 5 give 5 + 2 + 4 = 11,
// and a missing base counts as 0. The result isn't allowed below either side: with 0 and 9 over 5
// the sum is 5 - 5 + 4 = 4, so 9 stands. Equal values are still two gains: 6 and 6 over 5 give 7.
TEST(CloudMergeTest, EachKindOfKeyKeepsWhatEitherSideGained) {
    // In the first statistics case games played are 12 + 14 - 10 = 16 and the score sum is 4000 +
    // 3500 - 3000 = 4500. The best moves are the lower of 120 and 100, the best score the higher
    // of 800 and 700. The best time stays 300, because the 0 on the other side means no time yet
    // and must not win as the smallest.
    const Case cases[] = {
        {"a day solved on each side: both stay", "2024_3", MonthText({{1, 500}}), MonthText({{2, 700}}),
         MonthText({}), MonthText({{1, 500}, {2, 700}})},
        {"the same day on both: the higher score", "2024_3", MonthText({{5, 300}}), MonthText({{5, 900}}),
         MonthText({}), MonthText({{5, 900}})},
        {"a month the base never had", "2024_2", MonthText({{1, 1}}), MonthText({{31, 2}}), std::nullopt,
         MonthText({{1, 1}, {31, 2}})},
        {"a month only here goes up as it is", "2024_3", MonthText({{4, 10}}), std::nullopt, std::nullopt,
         MonthText({{4, 10}})},
        {"an unreadable month there loses", "2024_3", MonthText({{4, 10}}), "[1,2,3]", MonthText({}),
         MonthText({{4, 10}})},
        {"an unreadable month here loses", "2024_3", "not json", MonthText({{4, 10}}), MonthText({}),
         MonthText({{4, 10}})},
        {"crowns: what each side added", "allTimeCrown", "7", "9", "5", "11"},
        {"crowns with no base", "allTimeCrown", "2", "3", std::nullopt, "5"},
        {"crowns, one won on each side since the base", "allTimeCrown", "6", "6", "5", "7"},
        {"crowns, a side reset below the base, never below either side", "allTimeCrown", "0", "9", "5", "9"},
        {"crowns, only the service moved on", "allTimeCrown", "5", "9", "5", "9"},
        {"crowns, unreadable here", "allTimeCrown", "x", "9", "5", "9"},
        {"statistics: counters add, bests take the better", "draw1ModelStats",
         StatsText(12, 6, 2, 120, 800, 300, 4000, true), StatsText(14, 5, 3, 100, 700, 0, 3500),
         StatsText(10, 4, 1, 130, 600, 310, 3000), StatsText(16, 7, 4, 100, 800, 300, 4500, true)},
        {"statistics: no best moves on one side keeps the other's", "draw3ModelStats",
         StatsText(2, 1, 0, 0, 50, 0, 50), StatsText(3, 1, 0, 90, 40, 200, 40),
         StatsText(1, 0, 0, 0, 0, 0, 0), StatsText(4, 2, 0, 90, 50, 200, 90)},
        {"statistics: one game won on each side since the base", "draw1ModelStats",
         StatsText(3, 2, 1, 9, 9, 9, 20), StatsText(3, 2, 1, 9, 9, 9, 20), StatsText(2, 1, 0, 9, 9, 9, 10),
         StatsText(4, 3, 2, 9, 9, 9, 30)},
        {"statistics unreadable there", "draw1ModelStats", StatsText(1, 1, 0, 9, 9, 9, 9),
         "{\"gamePlayed\":1}", std::nullopt, StatsText(1, 1, 0, 9, 9, 9, 9)},
        {"a name changed on both sides keeps this device's", "userName", "Ann B", "Ann", "A", "Ann B"},
        {"a key only the service changed takes the service's", "userName", "A", "Ann", "A", "Ann"},
    };
    for (const Case& c : cases) {
        // New records for each case hold one key at most, so the result can't depend on the keys
        // of other cases.
        CloudRecord local, remote, base;
        // A missing value leaves the key out instead of storing an empty text, which the merge
        // would have to treat as a value.
        if (c.local) {
            local[c.key] = *c.local;
        }
        if (c.remote) {
            remote[c.key] = *c.remote;
        }
        if (c.base) {
            base[c.key] = *c.base;
        }
        const CloudRecord merged = MergeCloudRecords(local, remote, base);
        // Checked first because at() throws on a missing key, and the exception would hide which
        // case failed.
        ASSERT_TRUE(merged.contains(c.key)) << c.what;
        EXPECT_EQ(merged.at(c.key), c.expected) << c.what;
    }
}

// Each side counted a crown for every day it solved; a day both solved since the last sync is one
// crown, while days solved on one side only still add.
TEST(CloudMergeTest, ADaySolvedOnBothSidesIsOneCrown) {
    // Both sides went from 3 crowns to 5, so adding the gains gives 3 + 2 + 2 = 7. Day 4 is new on
    // both sides and was counted twice, which takes one off and leaves 6. Day 1 is already in the
    // base and takes nothing off.
    const CloudRecord base{{"allTimeCrown", "3"}, {"2024_3", MonthText({{1, 100}})}};
    const CloudRecord local{{"allTimeCrown", "5"}, {"2024_3", MonthText({{1, 100}, {4, 300}, {5, 200}})}};
    const CloudRecord remote{{"allTimeCrown", "5"}, {"2024_3", MonthText({{1, 100}, {4, 900}, {6, 50}})}};
    const CloudRecord merged = MergeCloudRecords(local, remote, base);
    // Day 4 has a score on both sides, and the higher one, 900, stays; days 5 and 6 come from one
    // side each.
    EXPECT_EQ(merged.at("2024_3"), MonthText({{1, 100}, {4, 900}, {5, 200}, {6, 50}}));
    EXPECT_EQ(merged.at("allTimeCrown"), "6") << "day 1 before the sync, day 4 on both, days 5 and 6 on one";
}

// A theme's value and its time belong together: if the value came from one side and the time from
// the other, a later merge would judge the theme by the wrong moment.
TEST(CloudMergeTest, ThemesTakeTheLaterChangeWithItsTime) {
    struct ThemeCase {
        const char* what;
        std::string localTime, remoteTime, expectedValue, expectedTime;
    };
    const ThemeCase cases[] = {
        {"changed later here", "200", "100", "3", "200"},
        {"changed later there", "100", "200", "2", "200"},
        {"the same moment: this device's", "150", "150", "3", "150"},
    };
    for (const ThemeCase& c : cases) {
        // Both sides differ from the base's "0", so the base can't settle which one is the change,
        // and the times have to decide.
        const CloudRecord local{{"cardFront", "3"}, {"cardFrontTime", c.localTime}};
        const CloudRecord remote{{"cardFront", "2"}, {"cardFrontTime", c.remoteTime}};
        const CloudRecord base{{"cardFront", "0"}, {"cardFrontTime", "50"}};
        const CloudRecord merged = MergeCloudRecords(local, remote, base);
        EXPECT_EQ(merged.at("cardFront"), c.expectedValue) << c.what;
        EXPECT_EQ(merged.at("cardFrontTime"), c.expectedTime) << c.what;
    }
}

TEST(CloudMergeTest, KeysOfOneSideOnlyAreKept) {
    const CloudRecord merged =
        MergeCloudRecords({{"cardBack", "Card-Back-BG-02"}}, {{"BgImage", "BG03"}}, {});
    // The whole record is compared, so the merge may not add a key of its own either, and an empty
    // base must not make a key look deleted.
    EXPECT_EQ(merged, (CloudRecord{{"BgImage", "BG03"}, {"cardBack", "Card-Back-BG-02"}}));
}

TEST(CloudMergeTest, MonthKeysAreYearUnderscoreMonth) {
    // A year of one digit passes here, while one of five digits is refused below; both sides of
    // the underscore need digits.
    for (const char* key : {"2024_3", "2023_12", "1_1"}) {
        EXPECT_TRUE(IsMonthKey(key)) << key;
    }
    for (const char* key : {"allTimeCrown", "2024_", "_3", "2024-3", "20245_3", "a_b"}) {
        EXPECT_FALSE(IsMonthKey(key)) << key;
    }
}

} // namespace
} // namespace game::test
