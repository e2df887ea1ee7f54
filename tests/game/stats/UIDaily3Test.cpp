// Scenario: the seven-day dialog through the real scenes: the days of the stored window, their
// scores, the best one and the two tabs.
#include "tests/game/ScenarioFixture.h"

#include <string>
#include <vector>

namespace game::test {
namespace {
using nlohmann::json;

// Runs the program twice for each case and judges the dialog by the JSON it dumps. The first run
// only stores a window of seven scores; the second opens the dialog from the game menu and dumps
// it on the first tab, on the second tab and after the confirm button. The dumps are then compared
// with the case's scores, row by row.
class UIDaily3Test : public ScenarioTest {
  protected:
    std::string File(const std::string& name) const { return (dir / name).string(); }
    // The wait stands in front of the script, so a caller's own waits count from there. Standard
    // output is thrown away; results come back through the files the script names.
    int Play(const std::string& script, std::string& err) const {
        return Run("wait 5\n" + script, err, " --size 720x1280 > /dev/null");
    }
    // A window opened today (2024-3-5) with these scores, one a day.
    static std::string Window(const std::vector<int>& scores) {
        // Dates carry no leading zeros: index 0 gives 2024-3-5 and index 6 gives 2024-3-11. The
        // day is simply added to, so the list must end before the month does.
        json w = json::array();
        for (std::size_t i = 0; i < scores.size(); ++i) {
            w.push_back({{"score", scores[i]},
                         {"moves", 0},
                         {"time", 0},
                         {"date", "2024-3-" + std::to_string(5 + i)}});
        }
        return w.dump();
    }
};

TEST_F(UIDaily3Test, TheDaysWithAWinShowTheirScoresAndTheEarliestHighestTheBestIcon) {
    struct Case {
        const char* name;
        std::vector<int> scores;
        int bestRow; // 0: none
    } cases[] = {
        {"no day done: no best icon", {0, 0, 0, 0, 0, 0, 0}, 0},
        {"equal best scores: the earlier", {300, 500, 500, 0, 0, 0, 0}, 2},
        {"the best last", {100, 200, 300, 400, 500, 600, 700}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a case would start on the window the case before it had stored.
        std::filesystem::remove_all(dir / "data");
        std::string err;
        // The window is read when the program starts: store it, then start again.
        ASSERT_EQ(Play("setstore day7Status text " + Window(c.scores) + "\n", err), 0) << err;
        // One run takes all three snapshots, so their order matters: the days are dumped before
        // the second tab is tapped.
        ASSERT_EQ(Play("tapbutton bottom/uiGameBtn\nwait 1\ntapbutton gameMenu/uiDaily7Btn\nwait 1\ndumpui " +
                           File("days.json") + "\ntapbutton sevenDay/uiTab2SelectBtn\nwait 0.3\ndumpui " +
                           File("rows.json") + "\ntapbutton sevenDay/uiConfirmBtn\nwait 1\ndumpui " +
                           File("closed.json") + "\n",
                       err),
                  0)
            << err;
        json days = Read("days.json")["screens"]["sevenDay"], rows = Read("rows.json")["screens"]["sevenDay"];
        ASSERT_TRUE(days["showing"]);
        EXPECT_TRUE(days["objects"]["uiTab1ContentGo"]) << "the first tab is selected at first";
        EXPECT_FALSE(days["objects"]["uiTab2ContentGo"]);
        EXPECT_FALSE(rows["objects"]["uiTab1ContentGo"]);
        EXPECT_TRUE(rows["objects"]["uiTab2ContentGo"]);
        for (int i = 1; i <= 7; ++i) {
            std::string n = std::to_string(i);
            int score = c.scores[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(days["objects"]["day" + n + "Done"], score > 0) << "day " << n;
            EXPECT_EQ(rows["labels"]["row" + n + "Score"], score > 0 ? std::to_string(score) : "--")
                << "row " << n;
            // Row 1 is the 5th, hence 4 + i: row 2 expects 2024-3-6. A day without a score shows
            // dashes although its stored entry has a date.
            EXPECT_EQ(rows["labels"]["row" + n + "Date"],
                      score > 0 ? "2024-3-" + std::to_string(4 + i) : "--");
            // With 500 in rows 2 and 3 only row 2 may have the icon. A bestRow of 0 matches no
            // row, so all seven must be without it.
            EXPECT_EQ(rows["objects"]["row" + n + "Best"], i == c.bestRow) << "row " << n;
        }
        EXPECT_FALSE(Read("closed.json")["screens"]["sevenDay"]["showing"]);
    }
}

} // namespace
} // namespace game::test
