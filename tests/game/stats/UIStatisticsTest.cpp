// Scenario: the statistics screen through the real scenes: its 24 figures and the reset behind the
// yes/no box.
#include "tests/game/ScenarioFixture.h"

#include <string>

namespace game::test {
namespace {
using nlohmann::json;

// Presets a record for each draw mode, starts the program again and walks through the statistics
// screen in one script. The reset is first refused and then accepted, with a dump of the screen
// after each answer. The other stored keys are dumped before the screen opens and after the reset,
// so that the two files can be compared whole.
class UIStatisticsTest : public ScenarioTest {
  protected:
    std::string File(const std::string& name) const { return (dir / name).string(); }
    int Play(const std::string& script, std::string& err) const {
        return Run("wait 5\n" + script, err, " --size 720x1280 > /dev/null");
    }
    // The last result follows from the wins: any win makes it true. The key names must match those
    // the program reads.
    static json Record(int played, int won, int streak, int bestMoves, int bestScore, int bestTime, int sum) {
        return {{"gamePlayed", played},      {"gameWon", won},         {"winningStreak", streak},
                {"lastGameResult", won > 0}, {"bestMoves", bestMoves}, {"bestScore", bestScore},
                {"bestTime", bestTime},      {"cumulativeScore", sum}};
    }
    // Returns script text only and leaves the screen open for the commands that follow.
    static std::string Open() {
        return "tapbutton bottom/uiGameBtn\nwait 1\ntapbutton gameMenu/uiStatsBtn\nwait 1\n";
    }
};

TEST_F(UIStatisticsTest, ShowsTheTwentyFourFiguresAndAResetAnsweredYesClearsOnlyTheStatistics) {
    const std::string keep = "scoreDataList day7Status 2024_3 allTimeCrown";
    // The bests are spread over both modes, so a total copied from one column would be noticed:
    // the fewest moves are in draw 1, the best time and score in draw 3.
    std::string preset =
        "setstore draw1ModelStats text " + Record(8, 3, 2, 90, 4000, 200, 9000).dump() + "\n" +
        "setstore draw3ModelStats text " + Record(32, 1, 0, 120, 5200, 150, 5200).dump() + "\n" +
        "setstore scoreDataList text [{\"score\":4000,\"moves\":90,\"time\":200,\"date\":\"2024-3-5\"}]\n" +
        "setstore 2024_3 text [0,0,0,0,4000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]\n" +
        "setstore allTimeCrown text 1\n";
    std::string err;
    // The records are read when the program starts: store them, then start again.
    ASSERT_EQ(Play(preset, err), 0) << err;
    // The refusal has to come first: once the figures are cleared, nothing could show that "no"
    // had kept them.
    ASSERT_EQ(Play("dumpstore " + File("before.json") + " " + keep + "\n" + Open() + "dumpui " +
                       File("shown.json") + "\ntapbutton statistics/uiResetBtn\nwait 0.5\ndumpui " +
                       File("asked.json") + "\ntapbutton boxNY/uiCancel\nwait 0.5\ndumpui " +
                       File("no.json") +
                       "\ntapbutton statistics/uiResetBtn\nwait 0.5\ntapbutton boxNY/uiConfirm\n" +
                       "tapbutton boxNY/uiConfirm\nwait 0.5\ndumpui " + File("yes.json") + "\ndumpstore " +
                       File("after.json") + " " + keep +
                       "\ntapbutton statistics/uiCloseBtn\nwait 1\ndumpui " + File("closed.json") + "\n",
                   err),
              0)
        << err;
    // Counts are added and bests picked across the modes: 8 + 32 games make 40, and 90 moves beat
    // 120. The total percentage comes from the summed games, 4 of 40 or 10%, not from averaging
    // 37.5% and 3.12%. One win in 32 is 3.125%, shown with two decimals as 3.12%. Times are stored
    // in seconds: 150 is 02:30.
    struct Row {
        const char* figure;
        const char* total;
        const char* draw1;
        const char* draw3;
    } rows[] = {
        {"GamesPlayed", "40", "8", "32"},      {"GamesWon", "4", "3", "1"},
        {"WiningStreak", "2", "2", "0"},       {"WinPercentage", "10%", "37.5%", "3.12%"},
        {"BestMoves", "90", "90", "120"},      {"BestTime", "02:30", "03:20", "02:30"},
        {"BestScore", "5200", "4000", "5200"}, {"CumulativeScore", "14200", "9000", "5200"},
    };
    json shown = Read("shown.json")["screens"]["statistics"], yes = Read("yes.json")["screens"]["statistics"];
    ASSERT_TRUE(shown["showing"]);
    EXPECT_TRUE(Read("shown.json")["flags"]["isStatisticsUI"]);
    // Eight figures in three columns; the count also catches a label that the table of rows does
    // not name.
    EXPECT_EQ(shown["labels"].size(), 24u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.figure);
        EXPECT_EQ(shown["labels"][std::string("uiTotal") + r.figure], r.total);
        EXPECT_EQ(shown["labels"][std::string("uiDraw1") + r.figure], r.draw1);
        EXPECT_EQ(shown["labels"][std::string("uiDraw3") + r.figure], r.draw3);
        // A cleared best time shows dashes, since zero would read as a time; a percentage of no
        // games is 0%. The conversion to std::string makes this compare text, not pointers.
        std::string cleared = r.figure == std::string("WinPercentage") ? "0%"
                              : r.figure == std::string("BestTime")    ? "--:--"
                                                                       : "0";
        for (const char* column : {"uiTotal", "uiDraw1", "uiDraw3"}) {
            EXPECT_EQ(yes["labels"][column + std::string(r.figure)], cleared) << column;
        }
    }
    json asked = Read("asked.json")["screens"]["boxNY"];
    EXPECT_TRUE(asked["showing"]);
    EXPECT_EQ(asked["labels"]["uiText"], "Are you sure you want to reset statistics?");
    // Compares all the labels at once with those shown before the question.
    EXPECT_EQ(Read("no.json")["screens"]["statistics"]["labels"], shown["labels"]) << "no changes nothing";
    EXPECT_FALSE(Read("no.json")["screens"]["boxNY"]["showing"]);
    EXPECT_EQ(Read("after.json"), Read("before.json")) << "top scores and daily records stay";
    json closed = Read("closed.json");
    EXPECT_FALSE(closed["screens"]["statistics"]["showing"]);
    EXPECT_FALSE(closed["flags"]["isStatisticsUI"]);
    // Closing the screen must also leave the game unpaused, not just hide the figures.
    EXPECT_FALSE(closed["flags"]["isPause"]);
}

} // namespace
} // namespace game::test
