// Scenario: the real program, headless, its bars and screens driven by taps on their buttons.
#include "tests/game/ScenarioFixture.h"

#include <fstream>
#include <string>
#include <vector>

namespace game::test {
namespace {
using nlohmann::json;

// Drives the headless program by taps on named buttons and checks the state that dumpui writes:
// which screens show, the flags, the orientation and the clock text. The class's own Run puts a
// fresh deal in front of the script and fixes an upright window; tests that need a wide window
// call ScenarioTest::Run instead. A script writes its dumps at chosen moments, and the test
// compares them after the program has ended.
class ScreenScriptTest : public ScenarioTest {
  protected:
    std::string File(const std::string& name) const { return (dir / name).string(); }
    // Runs the script in a 720 x 1280 window, after a dealt game is on the table when deal is set.
    int Run(const std::string& script, std::string& err, bool deal = true) const {
        // Pass deal as false to look at what an earlier run saved, since newgame would put a new
        // table in its place. The options end in a shell redirect, so nothing may be added after
        // them.
        return ScenarioTest::Run((deal ? "wait 3\nnewgame\nwait 3\n" : "") + script, err,
                                 " --size 720x1280 > /dev/null");
    }
    // "mm:ss" as seconds.
    static int Seconds(const json& ui) {
        // Needs two digits on each side of the colon: "01:05" gives 1 * 60 + 5 = 65.
        std::string t = ui["top"]["time"];
        return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2));
    }
};

TEST_F(ScreenScriptTest, TheGameMenuStopsTheClockAndEveryWayOfClosingItRestartsIt) {
    // In turn: the cancel button, the area around the menu, the button that opened it, and the
    // back key.
    const char* closes[] = {"tapbutton gameMenu/uiCancelBtn", "tapbutton gameMenu/uiBackground",
                            "tapbutton bottom/uiGameBtn", "key Escape"};
    for (const char* close : closes) {
        SCOPED_TRACE(close);
        std::string err;
        // A move starts the clock; the menu is open for three seconds, then the clock runs two.
        int status = Run("tappile 6\nwait 1\ndumpui " + File("a.json") +
                             "\ntapbutton bottom/uiGameBtn\nwait 3\ndumpui " + File("b.json") + "\n" + close +
                             "\nwait 2\ndumpui " + File("c.json") + "\n",
                         err);
        ASSERT_EQ(status, 0) << err;
        // In the script the tap that opens the menu follows dump a with no wait between, so a and
        // b must show the same second although three seconds pass.
        json a = Read("a.json"), b = Read("b.json"), c = Read("c.json");
        EXPECT_TRUE(b["screens"]["gameMenu"]["showing"]);
        EXPECT_TRUE(b["flags"]["isPause"]);
        EXPECT_EQ(Seconds(b), Seconds(a)) << "stopped while the menu is open";
        EXPECT_FALSE(c["flags"]["isPause"]);
        EXPECT_FALSE(c["screens"]["gameMenu"]["showing"]);
        // The text has whole seconds, and the clock may start again a moment after the closing
        // tap, so a wait of two seconds may show as one.
        EXPECT_GE(Seconds(c) - Seconds(b), 1) << "running again";
        EXPECT_LE(Seconds(c) - Seconds(b), 2);
    }
}

TEST_F(ScreenScriptTest, TheBackKeyHidesTheMenuFirstThenTheScreenThenStepsAway) {
    std::string err;
    // The statistics button opens its screen while the menu is still closing.
    int status =
        Run("tapbutton bottom/uiGameBtn\nwait 1\ntapbutton gameMenu/uiStatsBtn\ndump " + File("t.json") +
                "\nkey Escape\nwait 1\ndumpui " + File("a.json") + "\nkey Escape\nwait 1\ndumpui " +
                File("b.json") + "\ntappile 6\ndump " + File("c.json") + "\nkey Escape\nkill\n",
            err);
    // The script's kill ends the program with signal 9, so the status is 137. The third Escape
    // comes right before it, which leaves no later step that could have saved the game.
    ASSERT_EQ(status, 128 + 9) << "killed after the back key; " << err;
    // With nothing open the back key saved the game before stepping away: the next start has it.
    ASSERT_EQ(Run("wait 3\ndump " + File("d.json") + "\n", err, false), 0) << err;
    auto cards = CardCodes;
    EXPECT_EQ(cards(Read("d.json")), cards(Read("c.json")));
    EXPECT_EQ(Read("d.json")["moves"], 1);
    // Dump t is taken right after the statistics button, a after the first Escape and b after the
    // second.
    json t = Read("t.json"), a = Read("a.json"), b = Read("b.json");
    int opens = 0;
    for (const auto& s : t["sounds"]) {
        // The comparison gives 0 or 1, so the sum is the number of times this sound was played.
        opens += s == "main_menu_slide_in-wav";
    }
    EXPECT_EQ(opens, 2) << "the menu once and the statistics screen once";
    EXPECT_FALSE(a["screens"]["gameMenu"]["showing"]);
    EXPECT_TRUE(a["screens"]["statistics"]["showing"]) << "the back key closed the menu only";
    EXPECT_FALSE(b["screens"]["statistics"]["showing"]);
    EXPECT_FALSE(b["flags"]["isStatisticsUI"]);
    EXPECT_FALSE(b["flags"]["isPause"]);
}

TEST_F(ScreenScriptTest, TurningWithAScreenOpenEndsWithTheOtherVariantOpen) {
    std::string err;
    int status =
        Run("setting orientation 2\nwait 1\ntapbutton bottom/uiOptionBtn\nwait 1\nresize 1280 720\nwait 1\n"
            "dumpui " +
                File("a.json") + "\ntapbutton options/uiConfirm\nwait 1\ndumpui " + File("b.json") + "\n",
            err);
    ASSERT_EQ(status, 0) << err;
    json a = Read("a.json"), b = Read("b.json");
    EXPECT_EQ(a["orientation"]["current"], 1);
    EXPECT_EQ(a["orientation"]["designWidth"], 1280);
    // The pair holds the upright variant first and the landscape one second. After the turn the
    // second alone is open; after the confirm button neither is.
    EXPECT_EQ(a["screens"]["options"]["variants"], json::array({false, true}));
    EXPECT_EQ(a["screens"]["bottom"]["variants"], json::array({false, true}));
    EXPECT_TRUE(a["flags"]["isSettingUI"]);
    EXPECT_EQ(b["screens"]["options"]["variants"], json::array({false, false}));
    EXPECT_FALSE(b["flags"]["isSettingUI"]);
}

TEST_F(ScreenScriptTest, AMinuteOfPlayShowsOneMinute) {
    std::string err;
    // 3600 frames of 1/60 s from the move that starts the clock.
    int status = Run("tappile 6\nframes 3599\ndumpui " + File("a.json") + "\n", err);
    ASSERT_EQ(status, 0) << err;
    // 3600 frames at 1/60 s make 60 seconds, which must carry over into the minutes, neither
    // lagging at 00:59 nor showing 00:60.
    EXPECT_EQ(Read("a.json")["top"]["time"], "01:00");
}

TEST_F(ScreenScriptTest, InLandscapeTheCornerAboveTheBarIsPartOfTheAreaAroundTheGameMenu) {
    // The corner has to close the menu with either value of the left-handed setting.
    for (const char* hand : {"0", "1"}) {
        SCOPED_TRACE(std::string("leftHanded ") + hand);
        std::string err;
        int status =
            ScenarioTest::Run("wait 6\nsetting orientation 2\nsetting leftHanded " + std::string(hand) +
                                  "\nwait 1\nnewgame\nwait 4\ntappile 6\nwait 1\ntapbutton "
                                  "bottom/uiGameBtn\nwait 1\ntapbutton gameMenu/uiBackgroundCorner\nwait "
                                  "1\ndumpui " +
                                  File("a.json") + "\n",
                              err, " --size 1280x720 > /dev/null");
        ASSERT_EQ(status, 0) << err;
        json ui = Read("a.json");
        // Makes sure the wide layout was in use; otherwise a closed menu would say nothing about
        // the landscape corner.
        EXPECT_TRUE(ui["orientation"]["landscape"].get<bool>());
        EXPECT_FALSE(ui["screens"]["gameMenu"]["showing"].get<bool>());
    }
}

TEST_F(ScreenScriptTest, TheMonkeyPlaysTheBarsAndTheMenuInALandscapeWindowAndKeepsTheTableWhole) {
    std::string err;
    // The monkey prints its summary on standard output, so here that goes to a file instead of
    // being dropped.
    int status = ScenarioTest::Run("wait 6\nmonkey 1500 11\n", err, " --size 1280x720 > " + File("out.txt"));
    ASSERT_EQ(status, 0) << err.substr(err.size() > 3000 ? err.size() - 3000 : 0);
    std::ifstream in(File("out.txt"));
    std::string line, summary;
    while (std::getline(in, line)) {
        // With position 0, rfind tests for a prefix. If several lines match, the last one is kept.
        if (line.rfind("monkey ", 0) == 0) {
            summary = line;
        }
    }
    auto at = summary.find(" buttons=");
    ASSERT_NE(at, std::string::npos) << summary;
    // The text " buttons=" is nine characters long, so the number starts at + 9, and stoi stops at
    // the first character that is no digit. The lower limit guards against a monkey that passes
    // without having pressed the buttons.
    EXPECT_GT(std::stoi(summary.substr(at + 9)), 20) << summary;
}

TEST_F(ScreenScriptTest, TappingAButtonThatCannotBeTappedStopsTheScript) {
    // The four reasons for refusing a tap: unknown screen, unknown button, hidden button, covered
    // button. The last case opens the game menu and taps the options button first, so that the
    // hint button lies under MASK.
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"tapbutton nowhere/uiGameBtn", "no screen 'nowhere'"},
        {"tapbutton bottom/uiNothing", "has no button 'uiNothing'"},
        {"tapbutton gameMenu/uiCancelBtn", "hidden"},
        {"tapbutton bottom/uiGameBtn\nwait 1\ntapbutton bottom/uiOptionBtn\nwait 1\ntapbutton "
         "bottom/uiHintBtn",
         "covered by 'MASK'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string err;
        // The script must end with status 2 and name the reason in the error text; a tap that was
        // silently skipped would let other scripts pass without testing anything.
        EXPECT_EQ(Run(std::string(c.line) + "\n", err), 2);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

} // namespace
} // namespace game::test
