// Tests of the score keeper: score floors, the clock, the win bonus, the time text and the saved form.
#include "game/stats/Stats.h"

#include "game/deals/Utils.h"
#include "game/table/Move.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

class StatsTest : public GameTest {
  protected:
    // Members are initialized after the base class, so Instance() is first called once the
    // GameTest part of the fixture has been built.
    Stats& stats = *Stats::Instance();
};

// A paused keeper ignores AddTime, so the seconds ticking by after a deal do not show until the
// first move starts the clock.
TEST_F(StatsTest, ANewKeeperIsResetWithItsClockStopped) {
    EXPECT_EQ(stats.score, 0);
    EXPECT_EQ(stats.moves, 0);
    EXPECT_EQ(stats.startTime, 0);
    EXPECT_TRUE(stats.pause);
    stats.AddTime(1);
    EXPECT_EQ(stats.time(), "00:00") << "the clock does not run before the first move";
}

TEST_F(StatsTest, PointsAreAddedFreelyButTakenOnlyDownToZero) {
    EXPECT_EQ(stats.Move2Site(), 10);
    EXPECT_EQ(stats.FlipCard(), 5);
    EXPECT_EQ(stats.DrawCard(), 5);
    EXPECT_EQ(stats.score, 20);

    const struct {
        int score, minus, after;
    } cases[] = {{4, 10, 0}, {10, 3, 7}, {10, 10, 0}, {0, 2147483647, 0}};
    // Taking 10 from 4 would give -6, so the score stops at 0, while 10 minus 3 stays an exact 7.
    // The last row takes the largest int from 0 and must end at 0 as well.
    for (const auto& c : cases) {
        stats.score = c.score;
        stats.MinusScore(c.minus);
        EXPECT_EQ(stats.score, c.after) << c.score << " - " << c.minus;
    }
}

// A counter at its limit stays there: the move an undo counts, points, the clock and the win bonus.
TEST_F(StatsTest, CountersAtTheirLimitStayThere) {
    constexpr int MAX = 2147483647;
    stats.moves = MAX;
    // An empty move is enough here. It gives Pop something to take back, and taking it back is
    // what would push the move counter past its limit.
    MoveHistory::Instance()->moveList.push_back({});
    MoveHistory::Instance()->Pop(); // an undo counts as a move
    EXPECT_EQ(stats.moves, MAX);
    // Three points of room against the ten of Move2Site: the score takes what fits and stops,
    // where a plain addition would overflow a signed int, which is undefined in C++.
    stats.score = MAX - 3;
    stats.Move2Site();
    EXPECT_EQ(stats.score, MAX);
    stats.FlipCard();
    stats.DrawCard();
    EXPECT_EQ(stats.score, MAX);
    stats.timeCalcuate = MAX;
    stats.AddTime(1);
    EXPECT_EQ(stats.timeCalcuate, MAX);
    // One second and one move earn 39600 points, as the bonus table below shows, far more than the
    // 100 left below the limit.
    stats.timeElapse = 1;
    stats.moves = 1;
    stats.score = MAX - 100;
    stats.SetWin();
    EXPECT_EQ(stats.score, MAX);
}

TEST_F(StatsTest, AMoveOutOfAFoundationRecordsMinusTenEvenWhenLessWasTaken) {
    stats.score = 5;
    const int recorded = stats.MoveOutSite();
    // The record holds the fixed -10 and not the 5 points really taken. The sign matters to
    // whoever undoes the move, since a record that is not positive is not handed back to
    // MinusScore.
    EXPECT_EQ(recorded, -10);
    EXPECT_EQ(stats.score, 0);
    if (recorded > 0) { // the undo gives back only positive scores
        stats.MinusScore(recorded);
    }
    EXPECT_EQ(stats.score, 0);
}

TEST_F(StatsTest, TheClockRunsFromTheFirstMoveAndPausingTwiceCountsOnce) {
    // These five seconds must not count. AddMoves sets startTime at the first move, which is why
    // the first pause below finds 30 seconds and not 35.
    clock->AdvanceMilliseconds(5000); // dealt, nobody has moved yet
    stats.AddMoves();
    EXPECT_FALSE(stats.pause);
    EXPECT_EQ(stats.startTime, Utils::GetUnixTime());
    EXPECT_EQ(stats.moves, 1);
    stats.AddTime(1);
    EXPECT_EQ(stats.timeCalcuate, 1);

    clock->AdvanceMilliseconds(30000);
    // Two separate clocks are at work. Pause adds the real time since startTime to timeElapse,
    // while timeCalcuate grows only through AddTime. The second Pause comes ten seconds later with
    // the clock already stopped, so the total stays 30 and does not become 40.
    stats.Pause();
    clock->AdvanceMilliseconds(10000);
    stats.Pause();
    EXPECT_EQ(stats.timeElapse, 30);
    stats.AddTime(1);
    EXPECT_EQ(stats.timeCalcuate, 1) << "the displayed clock stops too";

    // A move also restarts a paused clock. The next five seconds are added to the 30 already kept,
    // which gives 35, and the move counter goes to 2.
    stats.AddMoves();
    clock->AdvanceMilliseconds(5000);
    stats.Pause();
    EXPECT_EQ(stats.timeElapse, 35);
    EXPECT_EQ(stats.moves, 2);

    stats.Reset();
    EXPECT_EQ(stats.timeElapse, 0);
    EXPECT_EQ(stats.startTime, 0);
    EXPECT_TRUE(stats.pause);
}

// The rows with a time and moves above 0 fit 300 / timeElapse * 80 + 52 / moves * 300, with both
// divisions dropping the remainder. For 40 s and 52 moves that is 7 * 80 + 1 * 300 = 860; for 301
// s and 53 moves both quotients are 0. If either value is 0 there is no bonus at all, not even
// from the other half.
TEST_F(StatsTest, WinBonusUsesWholeDivisions) {
    const struct {
        int timeElapse, moves, bonus;
    } cases[] = {
        {100, 100, 240}, {40, 52, 860}, {301, 53, 0}, {300, 52, 380}, {1, 1, 39600}, {0, 10, 0}, {10, 0, 0},
    };
    for (const auto& c : cases) {
        stats.score = 100;
        stats.timeElapse = c.timeElapse;
        stats.moves = c.moves;
        stats.SetWin();
        EXPECT_EQ(stats.score, 100 + c.bonus) << c.timeElapse << " s, " << c.moves << " moves";
    }
}

// Hours appear once there is a whole one, and they may grow to three digits. Negative input
// follows C++ division, which cuts toward zero: -75 gives -1 minute and -15 seconds, each with its
// own sign and padded to two digits, hence "-01:-15".
TEST_F(StatsTest, TimeText) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},     {59, "00:59"},      {60, "01:00"},        {75, "01:15"},
        {3599, "59:59"},  {3600, "01:00:00"}, {36000, "10:00:00"},  {363599, "100:59:59"},
        {-75, "-01:-15"}, {-3599, "-59:-59"}, {-3600, "-01:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Stats::UpdateTime(c.seconds), c.text) << c.seconds;
    }
    stats.timeCalcuate = 75;
    EXPECT_EQ(stats.time(), "01:15");
}

TEST_F(StatsTest, SavedFormRoundTripsByteForByte) {
    // Four values make up the saved form. The pause flag and startTime are not among them, so
    // loading a record neither stops nor restarts the clock.
    const std::string saved = R"({"score":35,"moves":12,"timeElapse":95,"timeCalcuate":90})";
    stats.AddMoves(); // running clock: reading a record must leave it alone
    const int started = stats.startTime;
    stats.FromJsonString(saved);
    EXPECT_EQ(stats.score, 35);
    EXPECT_EQ(stats.moves, 12);
    EXPECT_EQ(stats.timeElapse, 95);
    EXPECT_EQ(stats.timeCalcuate, 90);
    EXPECT_FALSE(stats.pause);
    EXPECT_EQ(stats.startTime, started);
    EXPECT_EQ(stats.ToJsonString(), saved);

    // Reading accepts any member order and extra white space, but writing always gives the fixed
    // order without spaces.
    stats.FromJsonString("{ \"timeCalcuate\" : 1,\n\t\"timeElapse\":2, \"moves\":3 , \"score\":4 }");
    EXPECT_EQ(stats.ToJsonString(), R"({"score":4,"moves":3,"timeElapse":2,"timeCalcuate":1})");
}

// A record is taken whole or not at all. The text with just a score is valid JSON, yet its 35 must
// not replace the 1, and a number in quotes is refused along with the three good members beside
// it.
TEST_F(StatsTest, UnreadableSavedFormKeepsTheValues) {
    const char* texts[] = {
        "",
        "{\"score\":35,",
        "not json",
        R"({"score":35})",
        R"({"score":"35","moves":12,"timeElapse":95,"timeCalcuate":90})",
        "[35,12,95,90]",
        "null",
    };
    for (const char* text : texts) {
        // Known values are loaded anew for each row, before the capture exists, so that the
        // message found below can only come from the bad text.
        stats.FromJsonString(R"({"score":1,"moves":2,"timeElapse":3,"timeCalcuate":4})");
        LogCapture log;
        stats.FromJsonString(text);
        EXPECT_EQ(stats.ToJsonString(), R"({"score":1,"moves":2,"timeElapse":3,"timeCalcuate":4})") << text;
        EXPECT_TRUE(log.Contains("====ex=")) << text;
    }
}

} // namespace
} // namespace game::test
