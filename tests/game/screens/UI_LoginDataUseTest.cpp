// The data choice: the cloud's figures read from a record of any quality, both layouts, the answers.
#include "game/screens/UI_LoginDataUse.h"

#include "tests/game/ScenarioFixture.h"

namespace game {
// Found by the test framework next to the type, for readable failures.
void PrintTo(const UI_LoginDataUse::Figures& f, std::ostream* out) {
    *out << f.gamesPlayed << " played, best " << f.bestScore << ", " << f.crowns << " crowns";
}
} // namespace game

namespace game::test {
namespace {
using json = nlohmann::json;
using Figures = UI_LoginDataUse::Figures;

// One draw mode's statistics as the game stores them, with the two figures written as given.
std::string StatsText(const std::string& played, const std::string& best) {
    // The two figures are pasted in as raw JSON, with no quotes added, so a case can pass a plain
    // number, a quoted text or a number too large for an int. The other members are fixed and well
    // formed, so the cases built here differ from a good record in these two figures alone.
    return R"({"gamePlayed":)" + played + R"(,"gameWon":1,"winningStreak":0,"lastGameResult":false,)" +
           R"("bestMoves":90,"bestScore":)" + best + R"(,"bestTime":100,"cumulativeScore":500})";
}

// Games played are summed over the two draw modes, and the best score is the higher of the two. A
// mode with one bad member is dropped whole: with 2 played and a best of -5 its 2 games don't
// count either. The other mode still counts, so -40 beside a good 30 gives 30, not -10. A sum too
// large stops at the top of 32 bits: 2147483647 + 5 stays 2147483647.
TEST(UI_LoginDataUseFigures, TheCloudsFiguresFromGoodMissingAndBrokenRecords) {
    // The numbers are chosen so that a sum and a maximum can't be mistaken for each other: 12 + 30
    // gives 42 games, while the best of 700 and 950 is 950 and not 1650.
    const std::string good1 = StatsText("12", "700"), good3 = StatsText("30", "950");
    struct Case {
        const char* what;
        CloudRecord record;
        // Expected figures are texts, so a missing or refused value has to come out as "0" and not
        // as an empty text.
        Figures expected;
    } cases[] = {
        {"both modes",
         {{"draw1ModelStats", good1}, {"draw3ModelStats", good3}, {"allTimeCrown", "17"}},
         {"42", "950", "17"}},
        {"nothing stored", {}, {"0", "0", "0"}},
        {"one mode only", {{"draw3ModelStats", good3}}, {"30", "950", "0"}},
        {"not JSON", {{"draw1ModelStats", "{gamePlayed:"}, {"draw3ModelStats", good3}}, {"30", "950", "0"}},
        {"a member missing",
         {{"draw1ModelStats", R"({"gamePlayed":5})"}, {"draw3ModelStats", good3}},
         {"30", "950", "0"}},
        {"a text where a number goes", {{"draw1ModelStats", StatsText("\"1\"", "1")}}, {"0", "0", "0"}},
        {"a negative figure in either mode",
         {{"draw1ModelStats", StatsText("-40", "700")}, {"draw3ModelStats", StatsText("2", "-5")}},
         {"0", "0", "0"}},
        {"a negative figure in one mode",
         {{"draw1ModelStats", StatsText("-40", "700")}, {"draw3ModelStats", good3}},
         {"30", "950", "0"}},
        {"a number beyond 32 bits", {{"draw1ModelStats", StatsText("99999999999", "1")}}, {"0", "0", "0"}},
        {"counts that add up beyond 32 bits",
         {{"draw1ModelStats", StatsText("2147483647", "1")}, {"draw3ModelStats", StatsText("5", "2")}},
         {"2147483647", "2", "0"}},
        {"crowns that are no whole number", {{"allTimeCrown", "3.5"}}, {"0", "0", "0"}},
        {"negative crowns", {{"allTimeCrown", "-2"}}, {"0", "0", "0"}},
        {"crowns with words", {{"allTimeCrown", "12 crowns"}}, {"0", "0", "0"}},
    };
    for (const Case& c : cases) {
        // A failed expectation doesn't stop the loop, so the rest of the table still runs, and the
        // case's name tells which record went wrong.
        EXPECT_EQ(UI_LoginDataUse::CloudFigures(c.record), c.expected) << c.what;
    }
}

class UI_LoginDataUseTest : public ScenarioTest {
  protected:
    // Returns a line of script and writes nothing itself. The file appears in dir once the game
    // runs that line, and Read then takes it by the same name.
    std::string Dump(const std::string& name) const { return "dumpui " + (dir / name).string() + "\n"; }
    // The record as the sign-in hands it over, written for the script's cloudhook.
    std::string Choice(const CloudRecord& record) const {
        // The file is written while the script is being put together, before the game starts. A
        // second call replaces it, so one script can't offer two different records.
        Write("record.json", json(record).dump());
        return "cloudhook datachoice " + (dir / "record.json").string() + "\nwait 1\n";
    }
    // The function returns void because ASSERT_EQ needs that. A failed run therefore leaves Play,
    // while the calling test goes on to its next statement.
    void Play(const std::string& script, const std::string& size) const {
        std::string err;
        // The wait in front gives the game time to come up before the script's first command.
        // Standard output is thrown away, and what the game reported in err becomes the failure
        // message.
        ASSERT_EQ(Run("wait 5\n" + script, err, " --size " + size + " > /dev/null"), 0) << err;
    }
};

TEST_F(UI_LoginDataUseTest, EachLayoutShowsBothSidesAndATurnKeepsTheRecord) {
    // This device: a won draw-one game and three crowns, stored before the game starts.
    std::string err;
    // This run exists to fill the store. The runs in the loop below find these values as the
    // device's own figures: 4 played, best 320 and 3 crowns.
    ASSERT_EQ(Run("wait 1\nsetstore draw1ModelStats text " + StatsText("4", "320") +
                      "\nsetstore allTimeCrown text 3\n",
                  err, " > /dev/null"),
              0)
        << err;
    // With the draw-three record broken, the cloud's side has to show draw one alone, 12 played
    // and best 700, and the dialog still has to open.
    const CloudRecord record{
        {"draw1ModelStats", StatsText("12", "700")}, {"draw3ModelStats", "broken"}, {"allTimeCrown", "17"}};
    struct Case {
        const char* size;
        // The numbers serve both as the value of the orientation setting and as the index into the
        // dump's variants: 0 goes with the upright window, 1 with the wide one.
        int orientation, otherOrientation;
    } cases[] = {{"720x1280", 0, 1}, {"1280x720", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string o = std::to_string(c.orientation), other = std::to_string(c.otherOrientation);
        // The orientation is set before the choice opens, so a.json shows the layout that fits the
        // window and b.json the one after the turn. The last turn back isn't dumped; the game just
        // has to get through it and end with exit code 0.
        Play("setting orientation " + o + "\nwait 1\n" + Choice(record) + Dump("a.json") +
                 "setting orientation " + other + "\nwait 1\n" + Dump("b.json") + "setting orientation " + o +
                 "\nwait 1\n",
             c.size);
        json a = Read("a.json"), b = Read("b.json");
        EXPECT_EQ(a["login"]["dialog"], "UI_LoginDataUse");
        json shown = a["screens"]["loginDataUse"];
        EXPECT_EQ(shown["variant"], c.orientation);
        EXPECT_EQ(shown["variants"][c.orientation], true);
        EXPECT_EQ(shown["variants"][c.otherOrientation], false);
        // Both dumps are compared with this whole object, so a label that is missing, extra or
        // swapped between the two sides fails as well as a wrong figure.
        const json expected = {{"uiCloudPlayed", "12"}, {"uiCloudBest", "700"}, {"uiCloudCrowns", "17"},
                               {"uiLocalPlayed", "4"},  {"uiLocalBest", "320"}, {"uiLocalCrowns", "3"}};
        EXPECT_EQ(shown["labels"], expected);
        json turned = b["screens"]["loginDataUse"];
        // The flags have to swap as a pair: if the old layout stayed up under the new one, the
        // second check would fail.
        EXPECT_EQ(turned["variants"][c.otherOrientation], true) << "the other layout's dialog took over";
        EXPECT_EQ(turned["variants"][c.orientation], false);
        EXPECT_EQ(turned["labels"], expected) << "with the same record";
    }
}

TEST_F(UI_LoginDataUseTest, EachAnswerClosesItAndTakingTheCloudsDataRefreshesTheCardFrontPicker) {
    // Signed in over an open card-front picker; the style in use changes behind the picker's back,
    // as taking the cloud's data does.
    const std::string setUp = "setstore FB_Name text Ann\nsetstore First_Login int 1\n"
                              "tapbutton bottom/uiRankBtn\nwait 1\ntapbutton theme/uiCardFrontBtn\nwait 1\n" +
                              Dump("picker.json") + "setting style 4\n";
    // Each answer settles the sign-in, and the notice of how it ended shows over the table; the back
    // key signs out, as backing out of a sign-in does.
    struct Case {
        const char* answer;
        bool refreshed;
        const char* notice;
    } cases[] = {{"tapbutton loginDataUse/fb_okBtn", true, "Signed in."},
                 {"tapbutton loginDataUse/location_okBtn", false, "Signed in."},
                 {"tapbutton loginDataUse/uiLogout", false, "Signed out."},
                 {"key Escape", false, "Signed out."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without a fresh data folder, the style 4 and the sign-in left by one answer would still
        // be there for the next, and picker.json would already show the frame at style 4.
        std::filesystem::remove_all(dir / "data");
        // The order matters: picker.json is dumped before the style changes, then the choice opens
        // and is answered, and a.json is dumped last.
        Play(setUp + Choice({}) + c.answer + "\nwait 1\n" + Dump("a.json"), "720x1280");
        json before = Read("picker.json")["screens"]["cardFrontPicker"], a = Read("a.json");
        EXPECT_FALSE(a["screens"]["loginDataUse"]["showing"]);
        EXPECT_EQ(a["login"]["dialog"], "UIMessageBoxNYLogin");
        EXPECT_EQ(a["login"]["message"], c.notice);
        json picker = a["screens"]["cardFrontPicker"];
        // The frame's position means something only while the picker is open, so the case ends
        // here if the answer closed it too.
        ASSERT_TRUE(picker["showing"]);
        // Checked in both directions: after the cloud's data is taken the frame's y must differ
        // from the earlier dump, and after the other three answers it must be the same although
        // the style setting has already changed.
        EXPECT_EQ(picker["frame"]["y"] != before["frame"]["y"], c.refreshed) << "the frame moved to style 4";
    }
}

} // namespace
} // namespace game::test
