// Tests of the lifetime statistics: the win rate, recording games, the combined record, and what is
// loaded from and left in the store.
#include "game/stats/TotalStats.h"

#include "game/settings/GameSaveData.h"
#include "tests/game/GameTestFixture.h"

#include <optional>

namespace game::test {
namespace {

using Record = TotalStats::Stats;
// The largest 32-bit int, at which the counters and sums are expected to stop.
constexpr int MAX = 2147483647;

std::string Json(const Record& r) {
    return WriteJsonRecord(r);
}

// The ties show the rounding: 1 of 32 is 3.125 and goes down to 3.12, while 3 of 32 is 9.375 and
// goes up to 9.38, each to the even last digit. Trailing zeros are dropped, so 12.50 reads "12.5%"
// and 1 of 30000, about 0.003, reads "0%". No games played must not lead to a division by zero,
// and MAX of MAX must not overflow on the way to 100.
TEST(TotalStatsRecord, WinPercentageHasAtMostTwoDecimalsRoundedHalfToEven) {
    const struct {
        int played, won;
        const char* expected;
    } cases[] = {
        {0, 0, "0%"},     {5, 0, "0%"},     {3, 1, "33.33%"},   {3, 2, "66.67%"},
        {8, 1, "12.5%"},  {3, 3, "100%"},   {32, 1, "3.12%"},   {32, 3, "9.38%"},
        {30000, 1, "0%"}, {7, 5, "71.43%"}, {MAX, MAX, "100%"},
    };
    for (const auto& c : cases) {
        Record r;
        r.gamePlayed = c.played;
        r.gameWon = c.won;
        EXPECT_EQ(r.WinPercentage(), c.expected) << c.won << " of " << c.played;
    }
}

// A best time of 0 means that no game has been won yet, so it is shown as dashes and never as
// "00:00".
TEST(TotalStatsRecord, BestTimeIsDashesUntilThereIsOne) {
    const struct {
        int seconds;
        const char* expected;
    } cases[] = {{0, "--:--"}, {1, "00:01"}, {75, "01:15"}, {3599, "59:59"}};
    for (const auto& c : cases) {
        Record r;
        r.bestTime = c.seconds;
        EXPECT_EQ(r.BestTime(), c.expected) << c.seconds;
    }
}

TEST(TotalStatsRecord, JsonMembersInDeclarationOrder) {
    // Records are filled by position throughout these tests: played, won, streak, last result,
    // best moves, best score, best time, score sum. Distinct numbers make a swapped pair show up
    // in the text, and a change in the order of the members would shift all the tables below.
    const Record r{1, 2, 3, true, 4, 5, 6, 7};
    EXPECT_EQ(Json(r), R"({"gamePlayed":1,"gameWon":2,"winningStreak":3,"lastGameResult":true,)"
                       R"("bestMoves":4,"bestScore":5,"bestTime":6,"cumulativeScore":7})");
}

using TotalStatsTest = GameTest;

struct Game {
    int mode;
    bool won;
    int score, moves, time;
};
// Mode 1 is draw one and the default, so most rows need not name it.
constexpr Game Win(int score, int moves, int time, int mode = 1) {
    return {mode, true, score, moves, time};
}
constexpr Game Left(int mode = 1) {
    return {mode, false, 0, 0, 0};
}

// The streak counts wins that directly follow another win, so a first win leaves it at 0. A loss
// does not reset it, but the next win does not raise it either. For win, win, loss, win, win it
// goes 0, 1, 1, 1, 2, steered by lastGameResult.
TEST_F(TotalStatsTest, GameSequencesGiveTheirRecords) {
    const struct Case {
        const char* what;
        Record start; // stored in draw one before the games
        std::vector<Game> games;
        Record draw1, draw3;
    } cases[] = {
        {"a first win sets the bests", {}, {Win(600, 90, 120)}, {1, 1, 0, true, 90, 600, 120, 600}, {}},
        {"two wins in a row",
         {},
         {Win(600, 90, 120), Win(700, 95, 110)},
         {2, 2, 1, true, 90, 700, 110, 1300},
         {}},
        {"later wins lower only the bests they beat",
         {},
         {Win(600, 90, 120), Win(500, 80, 130)},
         {2, 2, 1, true, 80, 600, 120, 1100},
         {}},
        {"win, loss, win keeps the streak at 0",
         {},
         {Win(600, 90, 120), Left(), Win(400, 100, 100)},
         {3, 2, 0, true, 90, 600, 100, 1000},
         {}},
        {"win, win, loss, win, win gives 2",
         {},
         {Win(1, 1, 1), Win(1, 1, 1), Left(), Win(1, 1, 1), Win(1, 1, 1)},
         {5, 4, 2, true, 1, 1, 1, 4},
         {}},
        {"a game left with zeros changes only the count and the last result",
         {},
         {Win(600, 90, 120), Left(), Win(650, 91, 121)},
         {3, 2, 0, true, 90, 650, 120, 1250},
         {}},
        {"a zero game first leaves no best", {}, {Left()}, {1, 0, 0, false, 0, 0, 0, 0}, {}},
        {"draw three, and any other mode, go to the draw-three record",
         {},
         {Win(600, 90, 120, 3), Win(700, 80, 100, 2), Left(0)},
         {},
         {3, 2, 1, false, 80, 700, 100, 1300}},
        {"counters and the score sum stop at the top",
         {MAX, MAX, MAX, true, 50, MAX, 60, MAX - 100},
         {Win(600, 90, 120)},
         {MAX, MAX, MAX, true, 50, MAX, 60, MAX},
         {}},
    };
    // One launch per row: the starting record is stored first, then the engine is opened so that
    // Instance() loads it. The draw-three key is left absent, so that record starts fresh.
    for (const Case& c : cases) {
        store.DeleteAll();
        store.SetString(TotalStats::DRAW1MODELSTATS, Json(c.start));
        OpenEngine();
        TotalStats& stats = *TotalStats::Instance();
        for (const Game& g : c.games) {
            // Cleared before each game, so that the count below covers one game alone: the record
            // of the mode played and one flush. The record of the other mode is not written again.
            store.ops.clear();
            stats.SetGameStats(g.mode, g.won, g.score, g.moves, g.time);
            EXPECT_EQ(store.ops.size(), 2u) << c.what << ": one record written, one flush";
            EXPECT_EQ(store.ops.back(), "Flush") << c.what;
        }
        EXPECT_EQ(stats.GetDraw1Stats(), c.draw1) << c.what;
        EXPECT_EQ(stats.GetDraw3Stats(), c.draw3) << c.what;
        EXPECT_EQ(store.GetString(TotalStats::DRAW1MODELSTATS, ""), Json(c.draw1)) << c.what;
        // This holds even for rows without a draw-three game, because an absent record is stored
        // as a fresh one when the statistics load.
        EXPECT_EQ(store.GetString(TotalStats::DRAW3MODELSTATS, ""), Json(c.draw3)) << c.what;
    }
}

// The IsNewBest calls compare against the record as it stands, so a caller has to ask before it
// passes the game to SetGameStats. Once a game is recorded its own numbers merely equal the bests,
// and an equal value is not a new best: 600, 90 and 120 then give false three times.
TEST_F(TotalStatsTest, NewBestsCompareWithTheRecordBeforeTheGame) {
    TotalStats& stats = *TotalStats::Instance();
    // A fresh mode: any moves and time are a best, a score only above 0.
    EXPECT_TRUE(stats.IsNewBestMoves(1, 500));
    // With no best time stored, the 0 stands for none and not for a time to beat; otherwise no
    // game could ever be faster.
    EXPECT_TRUE(stats.IsNewBestTime(1, 9000));
    EXPECT_TRUE(stats.IsNewBestScore(1, 1));
    EXPECT_FALSE(stats.IsNewBestScore(1, 0));

    stats.SetGameStats(1, true, 600, 90, 120);
    const struct {
        int score, moves, time;
        bool score_, moves_, time_;
    } cases[] = {
        {600, 90, 120, false, false, false},
        {601, 89, 119, true, true, true},
        {599, 91, 121, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stats.IsNewBestScore(1, c.score), c.score_) << c.score;
        EXPECT_EQ(stats.IsNewBestMoves(1, c.moves), c.moves_) << c.moves;
        EXPECT_EQ(stats.IsNewBestTime(1, c.time), c.time_) << c.time;
    }
    // The other mode has no bests yet.
    EXPECT_TRUE(stats.IsNewBestMoves(3, 500));
}

// Counts and score sums are added, the larger streak and score win, and the smaller moves and time
// win. A 0 in moves or time means no win yet and must be passed over: a plain minimum of 0 and 120
// would give 0. The last result has no meaning across two modes and is false in the total, even
// where one of the two is true.
TEST_F(TotalStatsTest, TheCombinedRecordTakesTheBestsThatExist) {
    const struct Case {
        const char* what;
        Record draw1, draw3, total;
    } cases[] = {
        {"draw one never won",
         {4, 0, 0, false, 0, 0, 0, 0},
         {6, 2, 1, true, 120, 800, 300, 1500},
         {10, 2, 1, false, 120, 800, 300, 1500}},
        {"draw three never won",
         {6, 2, 1, true, 120, 800, 300, 1500},
         {4, 0, 0, false, 0, 0, 0, 0},
         {10, 2, 1, false, 120, 800, 300, 1500}},
        {"both won: the smaller moves and time, the larger streak and score",
         {5, 4, 3, true, 100, 700, 200, 2000},
         {6, 2, 1, true, 120, 800, 150, 1500},
         {11, 6, 3, false, 100, 800, 150, 3500}},
        {"nothing played", {}, {}, {}},
        {"sums stop at the top",
         {MAX, MAX, 0, false, 0, 0, 0, MAX},
         {1, 1, 0, false, 0, 0, 0, 1},
         {MAX, MAX, 0, false, 0, 0, 0, MAX}},
    };
    for (const Case& c : cases) {
        // Both records are stored before the engine opens, and GetTotalStats then works out the
        // sum from what was loaded.
        store.DeleteAll();
        store.SetString(TotalStats::DRAW1MODELSTATS, Json(c.draw1));
        store.SetString(TotalStats::DRAW3MODELSTATS, Json(c.draw3));
        OpenEngine();
        EXPECT_EQ(TotalStats::Instance()->GetTotalStats(), c.total) << c.what;
    }
}

TEST_F(TotalStatsTest, StoredTextsAreLoadedOrLeftAsTheyAre) {
    // The games played must stay a single digit here. The last two rows swap exactly one character
    // at index 14, the place right after {"gamePlayed": in the text.
    const Record saved{7, 3, 1, true, 90, 640, 150, 1800};
    // Where stays is nullopt, the key is expected to hold the same text as before loading. So a
    // readable text is not tidied into the usual order, and an unreadable one is not overwritten.
    // An absent or empty text is different: a fresh record is stored in its place, without a log
    // message.
    const struct Case {
        const char* what;
        std::optional<std::string> text; // nullopt: key absent
        Record loaded;
        std::optional<std::string> stays; // what the key holds after loading
        bool logged;
    } cases[] = {
        {"valid", Json(saved), saved, Json(saved), false},
        {"members in another order, with spaces",
         R"({ "bestTime":150, "gamePlayed":7,"gameWon":3,"winningStreak":1,"lastGameResult":true,)"
         R"("bestMoves":90,"bestScore":640,"cumulativeScore":1800 })",
         saved, std::nullopt, false},
        {"absent", std::nullopt, {}, Json(Record{}), false},
        {"empty", "", {}, Json(Record{}), false},
        {"short: a member missing",
         R"({"gamePlayed":7,"gameWon":3})",
         {},
         R"({"gamePlayed":7,"gameWon":3})",
         true},
        {"not JSON", "{\"gamePlayed\":7,", {}, "{\"gamePlayed\":7,", true},
        {"a number beyond 32 bits", Json(saved).replace(14, 1, "7000000000"), {}, std::nullopt, true},
        {"a fraction", Json(saved).replace(14, 1, "7.5"), {}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        if (c.text) {
            store.SetString(TotalStats::DRAW1MODELSTATS, *c.text);
        }
        OpenEngine();
        // Loading happens at the first Instance() call below, not while the engine opens. Both the
        // emptied list and the capture therefore have to come before that call to show what
        // loading writes and logs.
        store.ops.clear();
        LogCapture log;
        TotalStats& stats = *TotalStats::Instance();
        EXPECT_EQ(stats.GetDraw1Stats(), c.loaded) << c.what;
        EXPECT_EQ(log.Contains("====ex="), c.logged) << c.what;
        const std::string stays = c.stays ? *c.stays : c.text.value_or("");
        // The "?" as default tells an absent key from one that holds an empty text.
        EXPECT_EQ(store.GetString(TotalStats::DRAW1MODELSTATS, "?"), stays) << c.what;
        // The absent draw-three record is stored fresh; both fresh records share the one flush.
        EXPECT_EQ(std::count(store.ops.begin(), store.ops.end(), "Flush"), 1) << c.what;

        // The next game writes the record whole, over whatever was there.
        stats.SetGameStats(1, false, 0, 0, 0);
        // A lost game with zeros adds one to the count and sets the last result to false; bests,
        // streak and score sum stay as loaded. For a text that could not be read this starts from
        // an empty record, and it is here that the old text is finally replaced.
        Record after = c.loaded;
        after.gamePlayed += 1;
        after.lastGameResult = false;
        EXPECT_EQ(store.GetString(TotalStats::DRAW1MODELSTATS, ""), Json(after)) << c.what;
    }
}

TEST_F(TotalStatsTest, ResetStoresFreshRecordsInOneFlush) {
    TotalStats& stats = *TotalStats::Instance();
    stats.SetGameStats(1, true, 600, 90, 120);
    stats.SetGameStats(3, true, 700, 80, 100);
    store.ops.clear();
    // One call writes both records and flushes once, so both modes reach the disk together.
    stats.ResetData();
    const std::string fresh = Json(Record{});
    EXPECT_EQ(store.ops,
              (std::vector<std::string>{"draw1ModelStats=" + fresh, "draw3ModelStats=" + fresh, "Flush"}));
    EXPECT_EQ(stats.GetTotalStats(), Record{});
    EXPECT_EQ(stats.GetTotalStats().WinPercentage(), "0%");
    EXPECT_EQ(stats.GetTotalStats().BestTime(), "--:--");

    // Draw three gets a new game first, since the record was already fresh and the reset below
    // would otherwise prove nothing.
    stats.SetGameStats(3, true, 700, 80, 100);
    stats.ResetDraw3Data();
    EXPECT_EQ(store.GetString(TotalStats::DRAW3MODELSTATS, ""), fresh);
}

TEST_F(TotalStatsTest, CloudRecordsReplaceLocalOnesOnlyWhenReadable) {
    TotalStats& stats = *TotalStats::Instance();
    stats.SetGameStats(1, true, 600, 90, 120);
    stats.SetGameStats(3, true, 700, 80, 100);
    const Record local3 = stats.GetDraw3Stats();
    const Record cloud1{20, 10, 4, false, 70, 900, 95, 9000};
    // The added spaces make this text differ from what WriteJsonRecord would give for the same
    // record. They reveal whether the received text is stored unchanged or written out anew.
    const std::string cloud1Text = " " + Json(cloud1) + " ";

    store.ops.clear();
    LogCapture log;
    // Each key is judged by itself: the broken draw-three text is logged and leaves the local
    // record alone, but does not hold back the good draw-one text. The key "other" belongs to
    // neither record and is not written.
    stats.SetStatsData({{"draw1ModelStats", cloud1Text}, {"draw3ModelStats", "[1,2"}, {"other", "x"}});
    EXPECT_EQ(stats.GetDraw1Stats(), cloud1);
    EXPECT_EQ(stats.GetDraw3Stats(), local3);
    EXPECT_TRUE(log.Contains("====ex="));
    // The one write carries the text with its spaces. The broken text must not reach the store,
    // where it would replace a good record that the next launch needs.
    EXPECT_EQ(store.ops, (std::vector<std::string>{"draw1ModelStats=" + cloud1Text, "Flush"}));

    // Back to the cloud: the stored texts, as stored; an empty one is left out.
    store.SetString(TotalStats::DRAW3MODELSTATS, "");
    // The draw-three record in memory still holds its local values, yet its key is left out of the
    // map. The result is therefore taken from the store and not from the loaded records.
    EXPECT_EQ(stats.GetStatsData(), (std::map<std::string, std::string>{{"draw1ModelStats", cloud1Text}}));
}

} // namespace
} // namespace game::test
