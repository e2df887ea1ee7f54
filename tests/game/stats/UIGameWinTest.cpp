// Scenario: a won game through the real scenes, from the last move to the records and the
// game-won screen's buttons.
#include "tests/game/ScenarioFixture.h"

#include <string>
#include <vector>

namespace game::test {
namespace {
using nlohmann::json;

// The stored keys a win touches, as the script command dumpstore lists them.
const char* const WIN_KEYS = "SaveHistory_GameType draw1ModelStats draw3ModelStats scoreDataList day7Status "
                             "2024_3 allTimeCrown";

// Win and DumpStore run nothing: they return pieces of script that a test joins with its own
// commands and hands to Play. Several wins and dumps can so happen in one run of the program, with
// the results read from files afterwards.
class UIGameWinTest : public ScenarioTest {
  protected:
    // The table lies beside the data folder, not in it, so the tests can remove the stored data
    // between cases and still lay out the same game.
    UIGameWinTest() { Write("table.json", OneMoveFromCompletion().dump()); }

    std::string File(const std::string& name) const { return (dir / name).string(); }
    // Lays the table out (setupArgs such as "daily 2024-03-04"), saves it as a pause does, makes the
    // last move and lets the automatic completion win the game.
    std::string Win(const std::string& setupArgs = "") const {
        // The pause must stay before the last move: it leaves a saved game in the store, without
        // which the later check that a win erases it would prove nothing. The text ends in a line
        // break, so the next command can follow directly.
        return "setup " + File("table.json") + (setupArgs.empty() ? "" : " " + setupArgs) +
               "\nwait 0.3\npause\ntapcard 1 1\nautocomplete\nwait 5\n";
    }
    // The same keys are dumped whatever the test. One that was never written comes back as null,
    // which the normal win relies on for the month's record.
    std::string DumpStore(const std::string& name) const {
        return "dumpstore " + File(name) + " " + WIN_KEYS + "\n";
    }
    int Play(const std::string& script, std::string& err) const {
        return Run("wait 5\n" + script, err, " --size 720x1280 > /dev/null");
    }
    // Stored values are texts that hold JSON themselves, so the dump needs this second parse. A
    // null value makes get throw, which fails the test instead of passing as an empty record.
    static json Parsed(const json& text) { return json::parse(text.get<std::string>()); }
};

// Plays the same win once in each draw mode and checks the screen against the stored records, not
// against fixed numbers, so the test does not depend on how scores are reckoned.
TEST_F(UIGameWinTest, ANormalWinIsShownAndRecordedInItsDrawModeAndErasesTheSavedGame) {
    struct Case {
        int cardMode;
        const char* record;
        const char* otherRecord;
    } cases[] = {{1, "draw1ModelStats", "draw3ModelStats"}, {3, "draw3ModelStats", "draw1ModelStats"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The win must be the first one in this store: the review box, the three new bests and the
        // single list entry expected below all depend on it.
        std::filesystem::remove_all(dir / "data");
        std::string err;
        // The store and the screen are dumped while the review box is still open. The box is then
        // cancelled before the new-game button is tapped, and the sounds are dumped between the
        // two.
        ASSERT_EQ(Play("setting cardMode " + std::to_string(c.cardMode) + "\n" + Win() +
                           DumpStore("store.json") + "dumpui " + File("won.json") +
                           "\ntapbutton rateBox/uiCancel\nwait 1\ndump " + File("table.json.out") +
                           "\ntapbutton gameWin/uiNewGameBtn\nwait 1\ndumpui " + File("after.json") + "\n",
                       err),
                  0)
            << err;
        json store = Read("store.json"), won = Read("won.json"), table = Read("table.json.out");
        json screen = won["screens"]["gameWin"];
        ASSERT_TRUE(screen["showing"]);
        EXPECT_TRUE(won["flags"]["isGameEndUI"]);
        EXPECT_TRUE(won["screens"]["rateBox"]["showing"]) << "the first win asks for a review";

        // What the screen shows is what was recorded.
        json games = Parsed(store["scoreDataList"]);
        ASSERT_EQ(games.size(), 1u);
        const json& game = games[0];
        EXPECT_GT(game["score"].get<int>(), 0);
        EXPECT_EQ(screen["labels"]["uiScore"], std::to_string(game["score"].get<int>()));
        EXPECT_EQ(screen["labels"]["uiMoves"], std::to_string(game["moves"].get<int>()));
        // The stored time is in seconds and the label in minutes and seconds: 125 would be shown
        // as 02:05.
        int t = game["time"];
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d", t / 60, t % 60);
        EXPECT_EQ(screen["labels"]["uiTime"], clock);
        // With no earlier win, both bests must equal this game's own score.
        EXPECT_EQ(screen["labels"]["uiTodayBest"], screen["labels"]["uiScore"]);
        EXPECT_EQ(screen["labels"]["uiRecord"], screen["labels"]["uiScore"]);
        EXPECT_EQ(game["date"], "2024-3-5");

        json stats = Parsed(store[c.record]);
        EXPECT_EQ(stats["gamePlayed"], 1);
        EXPECT_EQ(stats["gameWon"], 1);
        EXPECT_EQ(stats["bestScore"], game["score"]);
        EXPECT_EQ(stats["bestMoves"], game["moves"]);
        EXPECT_EQ(stats["bestTime"], game["time"]);
        // The other mode's record has to exist with zero games, since Parsed would throw on a
        // missing one.
        EXPECT_EQ(Parsed(store[c.otherRecord])["gamePlayed"], 0);
        json window = Parsed(store["day7Status"]);
        ASSERT_EQ(window.size(), 7u);
        EXPECT_EQ(window[0]["date"], "2024-3-5");
        EXPECT_EQ(window[0]["score"], game["score"]);
        EXPECT_EQ(store["SaveHistory_GameType"], "") << "the saved game is erased";
        EXPECT_TRUE(store["2024_3"].is_null()) << "a normal win writes no daily record";

        // A first win: three new bests, a normal win's buttons.
        for (const char* best : {"uiRecordStarMoves", "uiRecordStarScore", "uiRecordStarTime"}) {
            EXPECT_TRUE(screen["objects"][best]) << best;
        }
        EXPECT_TRUE(screen["buttons"]["uiNewGameBtn"]["visible"]);
        EXPECT_FALSE(screen["buttons"]["uiConformBtn"]["visible"]);
        std::vector<std::string> sounds = table["sounds"];
        // The second search starts at the victory sound, not at the beginning, so a new_record
        // played before it would not satisfy the test.
        auto victory = std::find(sounds.begin(), sounds.end(), "victory-wav");
        ASSERT_NE(victory, sounds.end());
        EXPECT_NE(std::find(victory, sounds.end(), "new_record"), sounds.end())
            << "new_record after victory-wav";

        json after = Read("after.json");
        EXPECT_FALSE(after["screens"]["gameWin"]["showing"]);
        EXPECT_FALSE(after["flags"]["isGameEndUI"]);
    }
}

// The reward a daily win plays on the calendar follows the month's record before the win; the same
// day won again updates its score but counts no second crown and plays nothing.
TEST_F(UIGameWinTest, ADailyWinRecordsItsDayAndConfirmingBroadcastsItsReward) {
    // Builds March as 31 scores, the day d at index d - 1. month(10, 9, 100) fills the 10th to the
    // 18th: nine solved days, so winning the 4th makes ten and earns the medal. month(10, 1,
    // 99999) puts one day far above the score to be won, which turns the crown's flag to "false".
    auto month = [](int solvedFrom, int solvedDays, int score) {
        json m = json::array();
        for (int d = 1; d <= 31; ++d) {
            m.push_back(d >= solvedFrom && d < solvedFrom + solvedDays ? score : 0);
        }
        return m.dump();
    };
    struct Case {
        const char* name;
        std::string storedMonth; // empty: none
        int storedCrowns;
        const char* message;
        // A JSON array of strings: the flag and the count are compared as the texts "true" and
        // "10", not as a boolean or a number.
        json args;
        int crownsAfter;
    } cases[] = {
        {"first day of the month: a platinum crown",
         "",
         0,
         "ShowDailyWinCrownAniMessage",
         {"2024-3-4", "true"},
         1},
        {"a better day exists: a plain crown",
         month(10, 1, 99999),
         1,
         "ShowDailyWinCrownAniMessage",
         {"2024-3-4", "false"},
         2},
        {"the tenth day solved: a medal", month(10, 9, 100), 9, "ShowDailyWinMedalAniMessage", {"10"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "data");
        std::string preset = "setstore allTimeCrown text " + std::to_string(c.storedCrowns) + "\n";
        // An empty month writes no key at all, so the first case meets a month without a record,
        // not one with an empty text.
        if (!c.storedMonth.empty()) {
            preset += "setstore 2024_3 text " + c.storedMonth + "\n";
        }
        std::string err;
        // Both wins happen in one run, the first closed by confirm and the second by the close
        // button. Only the first has to cancel the review box before the screen's buttons can be
        // used.
        ASSERT_EQ(Play(preset + Win("daily 2024-03-04") + "tapbutton rateBox/uiCancel\nwait 1\ndumpui " +
                           File("won.json") + "\ntapbutton gameWin/uiConformBtn\nwait 0.5\ndump " +
                           File("first.json") + "\n" + DumpStore("first-store.json") +
                           Win("daily 2024-03-04") + "tapbutton gameWin/uiCloseBtn\nwait 0.5\ndump " +
                           File("second.json") + "\n" + DumpStore("second-store.json"),
                       err),
                  0)
            << err;
        json screen = Read("won.json")["screens"]["gameWin"];
        EXPECT_TRUE(screen["buttons"]["uiConformBtn"]["visible"]);
        EXPECT_FALSE(screen["buttons"]["uiNewGameBtn"]["visible"]);

        json sent = Read("first.json")["broadcasts"];
        ASSERT_EQ(sent.size(), 1u) << sent.dump();
        EXPECT_EQ(sent[0]["name"], c.message);
        EXPECT_EQ(sent[0]["args"], c.args);
        json first = Read("first-store.json");
        json days = Parsed(first["2024_3"]);
        ASSERT_EQ(days.size(), 31u);
        // Index 3 is the 4th, the day that was won, not the 5th on which it was played.
        EXPECT_EQ(days[3].get<int>(), std::stoi(screen["labels"]["uiScore"].get<std::string>()));
        EXPECT_EQ(Parsed(first["allTimeCrown"]), c.crownsAfter);
        EXPECT_EQ(first["SaveHistory_GameType"], "");

        // The list still holds the first win's message from earlier in the same run, so one entry
        // means that the second win added none.
        EXPECT_EQ(Read("second.json")["broadcasts"].size(), 1u) << "no reward for a day solved before";
        json second = Read("second-store.json");
        EXPECT_EQ(Parsed(second["allTimeCrown"]), c.crownsAfter) << "no second crown";
        EXPECT_EQ(Parsed(second["draw1ModelStats"])["gameWon"], 2) << "the statistics count it";
        EXPECT_EQ(Parsed(second["scoreDataList"]).size(), 2u);
    }
}

TEST_F(UIGameWinTest, TheBackKeyPressesConfirmExceptInTheFirstSecondAfterANewBest) {
    std::string err;
    // The automatic completion wins about 2.5 s after the offer is pressed; the first back key comes
    // less than a second after the win, the second one after that second.
    ASSERT_EQ(Play("setup " + File("table.json") +
                       " daily 2024-03-04\nwait 0.3\ntapcard 1 1\nautocomplete\nwait 2.9\n" + "dumpui " +
                       File("a.json") + "\nkey Escape\nwait 0.1\ndumpui " + File("b.json") +
                       "\nwait 1\nkey Escape\nwait 0.5\ndump " + File("c.json") + "\ndumpui " +
                       File("c-ui.json") + "\n",
                   err),
              0)
        << err;
    // Guards the next check: if the screen were not up yet, a key without effect would prove
    // nothing.
    ASSERT_TRUE(Read("a.json")["screens"]["gameWin"]["showing"]) << "the win came later than expected";
    EXPECT_TRUE(Read("b.json")["screens"]["gameWin"]["showing"]) << "ignored while the new bests play";
    EXPECT_FALSE(Read("c-ui.json")["screens"]["gameWin"]["showing"]);
    EXPECT_EQ(Read("c.json")["broadcasts"].size(), 1u) << "the back key pressed confirm: the crown is played";
}

TEST_F(UIGameWinTest, TheGameMenusDailyMarkStaysUntilTodaysDailyIsWon) {
    // Ends in an unfinished dumpui command, so a file name must be joined to it directly.
    const std::string menu = "tapbutton bottom/uiGameBtn\nwait 1\ndumpui ";
    // Confirming a first win of a day opens the calendar, which plays its crown before it can close.
    const std::string closeDaily = "wait 4\ntapbutton daily/uiCloseButton\nwait 1\n";
    std::string err;
    // The mark is read three times in one run: before any win, after the 4th is won and after the
    // 5th, which is today. The menu is cancelled after the first two readings so that the next
    // game can be set up.
    ASSERT_EQ(Play(menu + File("before.json") + "\ntapbutton gameMenu/uiCancelBtn\nwait 1\n" +
                       Win("daily 2024-03-04") +
                       "tapbutton rateBox/uiCancel\nwait 1\ntapbutton gameWin/uiConformBtn\nwait 1\n" +
                       closeDaily + menu + File("yesterday.json") +
                       "\ntapbutton gameMenu/uiCancelBtn\nwait 1\n" + Win("daily 2024-03-05") +
                       "tapbutton gameWin/uiConformBtn\nwait 1\n" + closeDaily + menu + File("today.json") +
                       "\n",
                   err),
              0)
        << err;
    EXPECT_TRUE(Read("before.json")["gameMenu"]["red"]);
    EXPECT_TRUE(Read("yesterday.json")["gameMenu"]["red"]) << "another day's win leaves today open";
    EXPECT_FALSE(Read("today.json")["gameMenu"]["red"]);
}

} // namespace
} // namespace game::test
