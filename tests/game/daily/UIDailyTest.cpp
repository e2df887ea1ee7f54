// Scenario: the daily calendar through the real scenes, opened from the game menu and driven by
// taps, with the clock on 15 March 2024 unless a test says otherwise.
#include "tests/game/ScenarioFixture.h"

#include <set>
#include <string>
#include <vector>

namespace game::test {
namespace {
using nlohmann::json;

// Waits are in seconds. The first lets the program start, and the later ones let the game menu and
// then the calendar open before the next tap.
const char* const OPEN =
    "wait 5\ntapbutton bottom/uiGameBtn\nwait 1\ntapbutton gameMenu/uiScoreBtn\nwait 1\n";

// Each test joins command lines into one script, has Play run the program on it, and then checks
// the JSON files the script dumped into the test's directory. Dump names must differ within a
// script, or a later state overwrites an earlier one.
class UIDailyTest : public ScenarioTest {
  protected:
    // The table that Win lays out must exist before the script runs, so it is written for each
    // test up front.
    UIDailyTest() { Write("table.json", OneMoveFromCompletion().dump()); }

    std::string File(const std::string& name) const { return (dir / name).string(); }
    std::string DumpUi(const std::string& name) const { return "dumpui " + File(name) + "\n"; }
    // The stored record of a month with the given days solved.
    static std::string Month(const std::string& key, const std::set<int>& solved, int score = 100) {
        json m = json::array();
        // The record holds 31 numbers even for shorter months, because a stored month of any other
        // length is not readable. Day d lands at index d - 1.
        for (int d = 1; d <= 31; ++d) {
            m.push_back(solved.count(d) ? score : 0);
        }
        // This line belongs before the taps that open the calendar, so that the calendar is built
        // from the stored days.
        return "setstore " + key + " text " + m.dump() + "\n";
    }
    // Both ends are included, so Days(1, 15) holds 15 days.
    static std::set<int> Days(int from, int to) {
        std::set<int> s;
        for (int d = from; d <= to; ++d) {
            s.insert(d);
        }
        return s;
    }
    // Lays out a daily game of date one move from the end and lets the automatic completion win it;
    // the first win of an installation also asks for a review, which is declined.
    std::string Win(const std::string& date) const {
        // The steps leave the win screen open, so callers go on by tapping its confirm button. The
        // tap on the rate box relies on this being the first win in the data directory.
        return "setup " + File("table.json") + " daily " + date +
               "\nwait 0.3\npause\ntapcard 1 1\nautocomplete\nwait 5\ntapbutton rateBox/uiCancel\nwait 1\n";
    }
    void Play(const std::string& script, const std::string& clock = "2024-03-15T10:00:00",
              const std::string& size = "720x1280") {
        std::string err;
        // A failed ASSERT returns from this method only, not from the test. Callers therefore wrap
        // Play in ASSERT_NO_FATAL_FAILURE, or they would go on to read dumps that were not
        // written.
        ASSERT_EQ(Run(script, err, " --clock " + clock + " --size " + size + " > /dev/null"), 0) << err;
    }
    json Daily(const std::string& name) const { return Read(name)["screens"]["daily"]; }
};

// The grid: weeks start on Sunday, the month's days fill the cells from its first weekday, and in
// today's month only the days up to today can be chosen; paging reaches last month and back only.
TEST_F(UIDailyTest, TheGridShowsTheMonthFromItsFirstWeekdayAndPagesToLastMonthAndBack) {
    ASSERT_NO_FATAL_FAILURE(Play(std::string(OPEN) + DumpUi("march.json") +
                                 "tapbutton daily/uiPageButtonPrv\nwait 0.2\n" + DumpUi("february.json") +
                                 "tapbutton daily/uiPageButtonNext\nwait 0.2\n" + DumpUi("back.json")));
    // firstCell is the weekday of the first, with Sunday as 0: 1 March 2024 is a Friday, so 5, and
    // 1 February a Thursday, so 4. All of February can be chosen, but March only up to the 15th.
    struct Case {
        const char* file;
        const char* title;
        int firstCell, days, lastChoosable;
        bool nextShown, prevShown;
    } cases[] = {
        {"march.json", "March", 5, 31, 15, false, true},
        {"february.json", "February", 4, 29, 29, true, false},
        {"back.json", "March", 5, 31, 15, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        json screen = Daily(c.file);
        ASSERT_TRUE(screen["showing"]);
        const json& d = screen["daily"];
        EXPECT_EQ(d["title"], c.title);
        EXPECT_EQ(d["totalDays"], std::to_string(c.days));
        // Six rows of seven cells are present whatever the month's length.
        ASSERT_EQ(d["cells"].size(), 42u);
        for (int i = 0; i < 42; ++i) {
            const json& cell = d["cells"][i];
            // In March cell 5 gives day 1 and cell 35 day 31; cell 4 gives 0 and cell 36 gives 32,
            // both outside the month and shown as 0.
            const int day = i - c.firstCell + 1;
            const bool inMonth = day >= 1 && day <= c.days;
            EXPECT_EQ(cell["day"], inMonth ? day : 0) << "cell " << i;
            EXPECT_EQ(cell["clickable"], inMonth && day <= c.lastChoosable) << "cell " << i;
            EXPECT_EQ(cell["before"], inMonth && day <= c.lastChoosable) << "cell " << i;
            // The title is compared as well because February has a 15th too, and that one must not
            // be marked as today.
            EXPECT_EQ(cell["today"], std::string(c.title) == "March" && day == 15) << "cell " << i;
        }
        EXPECT_EQ(screen["buttons"]["uiPageButtonNext"]["visible"], c.nextShown);
        EXPECT_EQ(screen["buttons"]["uiPageButtonPrv"]["visible"], c.prevShown);
    }
    // Cell 19 is 15 March: 19 - 5 + 1 = 15.
    EXPECT_TRUE(Daily("march.json")["daily"]["cells"][19]["new"])
        << "today's unsolved challenge is marked new";
    EXPECT_EQ(Daily("february.json")["daily"]["selected"], "2024-2-29")
        << "the last unsolved day of last month";
}

TEST_F(UIDailyTest, ASixthWeekHoldsTheEndOfALongMonthStartingOnSaturday) {
    // 1 July 2023 is a Saturday, so it takes cell 6 and the 31st takes cell 36, the second cell of
    // the sixth row. The clock stands on the 31st to check the today mark there as well.
    ASSERT_NO_FATAL_FAILURE(Play(std::string(OPEN) + DumpUi("july.json"), "2023-07-31T10:00:00"));
    json cells = Daily("july.json")["daily"]["cells"];
    EXPECT_EQ(cells[5]["day"], 0);
    EXPECT_EQ(cells[6]["day"], 1);
    EXPECT_EQ(cells[36]["day"], 31);
    EXPECT_TRUE(cells[36]["today"]);
    EXPECT_EQ(cells[37]["day"], 0);
}

// Which day opening the calendar selects, and which of the three buttons it shows, follow the days
// solved; the shown button starts the daily game of exactly that day.
TEST_F(UIDailyTest, OpeningSelectsTheLastUnsolvedDayAndItsButtonStartsThatDay) {
    // button is the state the dump reports, and field is the control the script taps to start the
    // game; the two must agree for the tap to work.
    struct Case {
        const char* name;
        std::set<int> solved;
        const char* selected;
        const char* button;
        const char* field;
    } cases[] = {
        {"none solved", {}, "2024-3-15", "play", "uiPlayButton"},
        {"only today solved", {15}, "2024-3-14", "unlock", "uiUnlockPlayButton"},
        {"days 3 and 9 open, today solved",
         [] {
             std::set<int> s = Days(1, 15);
             s.erase(3);
             s.erase(9);
             return s;
         }(),
         "2024-3-9", "unlock", "uiUnlockPlayButton"},
        {"every day up to today solved", Days(1, 15), "2024-3-15", "replay", "uiReplayButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so the store left by the previous case is removed;
        // otherwise its solved days and settings would carry over.
        std::filesystem::remove_all(dir / "data");
        ASSERT_NO_FATAL_FAILURE(Play(Month("2024_3", c.solved) + OPEN + DumpUi("open.json") +
                                     "tapbutton daily/" + c.field + "\nwait 2\ndump " +
                                     File("table.out.json") + "\n" + DumpUi("played.json")));
        json d = Daily("open.json")["daily"];
        EXPECT_EQ(d["selected"], c.selected);
        EXPECT_EQ(d["button"], c.button);
        const bool solved = std::string(c.button) == "replay";
        EXPECT_EQ(d["dayState"], solved ? "Solved" : "Unsolved");
        // The first icon stands for an unsolved day and the second for a solved one; the third
        // stays off in both states.
        EXPECT_EQ(d["dayStateIcon"], json::array({!solved, solved, false}));
        int selectedCells = 0;
        for (const json& cell : d["cells"]) {
            // Each true adds one, so the sum shows that exactly one cell is selected, not merely
            // that the right one is.
            selectedCells += cell["selected"].get<bool>();
        }
        EXPECT_EQ(selectedCells, 1);

        json table = Read("table.out.json");
        EXPECT_EQ(table["gameType"], 1) << "a daily game";
        // The table writes its date in the same form as the calendar, without leading zeros, so
        // the two texts can be compared directly.
        EXPECT_EQ(table["gameDateTime"], c.selected);
        json played = Read("played.json");
        // Starting a game must close the calendar and also clear both flags, or the new game would
        // begin paused or with the calendar still counted as open.
        EXPECT_FALSE(played["screens"]["daily"]["showing"]);
        EXPECT_FALSE(played["flags"]["isDailUI"]);
        EXPECT_FALSE(played["flags"]["isPause"]);
    }
}

// Last month with every day solved gives no unsolved day to select: its last day is selected, so the
// replay button starts the day it names.
TEST_F(UIDailyTest, AFullySolvedLastMonthSelectsAndReplaysItsLastDay) {
    // The calendar opens on March, today's month, so the script pages back before it looks at
    // February.
    ASSERT_NO_FATAL_FAILURE(Play(Month("2024_2", Days(1, 29)) + OPEN +
                                 "tapbutton daily/uiPageButtonPrv\nwait 0.2\n" + DumpUi("february.json") +
                                 "tapbutton daily/uiReplayButton\nwait 2\ndump " + File("table.out.json") +
                                 "\n"));
    json d = Daily("february.json")["daily"];
    EXPECT_EQ(d["selected"], "2024-2-29");
    EXPECT_EQ(d["dayTitle"], "February 29");
    EXPECT_EQ(d["button"], "replay");
    EXPECT_EQ(d["dayStateIcon"], json::array({false, true, false}));
    // Solving 29 days earns the whole-month medal because February 2024 has 29 days; the limit is
    // the month's own length, not 31.
    EXPECT_EQ(d["medalTop"], json::array({false, false, true}));
    EXPECT_EQ(Read("table.out.json")["gameDateTime"], "2024-2-29");
}

// The medals and their tips by the number of days solved in the month; the bar is the fraction.
TEST_F(UIDailyTest, MedalsAndTipsFollowTheSolvedDaysOfTheMonth) {
    // The solved counts sit on both sides of the limits at 10 and 20 and at the full month. bar
    // lights each medal earned so far, while top shows only the highest, so 20 days give two lit
    // in bar and one in top.
    struct Case {
        int solved;
        std::vector<bool> bar, top;
        // Progress stops at its goal: with 19 days solved the first tip still reads "10 / 10",
        // while the second reads "19 / 20".
        const char* tips[3][2]; // status, progress of the 10-day, 20-day and whole-month tips
    } cases[] = {
        {9,
         {false, false, false},
         {false, false, false},
         {{"Unsolved", "9 / 10"}, {"Unsolved", "9 / 20"}, {"Unsolved", "9 / 31"}}},
        {10,
         {true, false, false},
         {true, false, false},
         {{"Solved", "10 / 10"}, {"Unsolved", "10 / 20"}, {"Unsolved", "10 / 31"}}},
        {19,
         {true, false, false},
         {true, false, false},
         {{"Solved", "10 / 10"}, {"Unsolved", "19 / 20"}, {"Unsolved", "19 / 31"}}},
        {20,
         {true, true, false},
         {false, true, false},
         {{"Solved", "10 / 10"}, {"Solved", "20 / 20"}, {"Unsolved", "20 / 31"}}},
        {31,
         {true, true, true},
         {false, false, true},
         {{"Solved", "10 / 10"}, {"Solved", "20 / 20"}, {"Solved", "31 / 31"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.solved) + " days solved");
        // Each count of solved days needs a fresh store, since all cases write the same month.
        std::filesystem::remove_all(dir / "data");
        std::string script = Month("2024_3", Days(1, c.solved)) + OPEN + DumpUi("open.json");
        // The medals are tapped one after another without closing the tip between, so each dump
        // also shows that opening one tip hides the one before.
        for (int i = 0; i < 3; ++i) {
            script += "tapbutton daily/uiMedalTipBoxParent" + std::to_string(i) + "\nwait 0.1\n" +
                      DumpUi("tip" + std::to_string(i) + ".json");
        }
        script += "tapbutton daily/uiSpace\nwait 0.1\n" + DumpUi("hidden.json");
        ASSERT_NO_FATAL_FAILURE(Play(script));
        json d = Daily("open.json")["daily"];
        EXPECT_EQ(d["medalBar"], json(c.bar));
        EXPECT_EQ(d["medalTop"], json(c.top));
        EXPECT_EQ(d["monthWins"], std::to_string(c.solved));
        // With 9 days solved the bar stands at 9 / 31, about 0.29; integer division would keep it
        // at 0 until the month was complete.
        EXPECT_NEAR(d["progress"].get<double>(), c.solved / 31.0, 1e-6) << "a fraction, not whole months";
        for (int i = 0; i < 3; ++i) {
            json tips = Daily("tip" + std::to_string(i) + ".json")["daily"]["tips"];
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(tips[j]["shown"], i == j) << "tip " << j << " after tapping medal " << i;
            }
            EXPECT_EQ(tips[i]["status"], c.tips[i][0]);
            EXPECT_EQ(tips[i]["progress"], c.tips[i][1]);
        }
        json hidden = Daily("hidden.json")["daily"]["tips"];
        for (const json& tip : hidden) {
            EXPECT_FALSE(tip["shown"]) << "a touch beside the controls hides the tips";
        }
    }
}

// Touches that may not select: a day after today, a cell outside the month.
TEST_F(UIDailyTest, OnlyChoosableDaysCanBeSelected) {
    // In March 2024 the day is the cell number minus 4. Cell 12 is the 8th and can be chosen; cell
    // 25 is the 21st, after today, and cells 2 and 40 lie before the first and after the 31st.
    ASSERT_NO_FATAL_FAILURE(
        Play(std::string(OPEN) + "taptile daily 12\nwait 0.2\n" + DumpUi("past.json") +
             "taptile daily 25\nwait 0.2\ntaptile daily 2\nwait 0.2\ntaptile daily 40\nwait 0.2\n" +
             DumpUi("refused.json")));
    // Both dumps must match, because a refused touch leaves the earlier selection, its title and
    // its button as they were.
    for (const char* file : {"past.json", "refused.json"}) {
        SCOPED_TRACE(file);
        json d = Daily(file)["daily"];
        EXPECT_EQ(d["selected"], "2024-3-8");
        EXPECT_EQ(d["dayTitle"], "March 8");
        EXPECT_EQ(d["button"], "unlock");
    }
}

// A run that passes midnight into a new month: the next opening takes the new today, so the month
// shown before is now last month, and the next button reaches the new month.
TEST_F(UIDailyTest, ReopeningAfterMidnightReachesTheNewMonth) {
    // The clock starts 15 seconds before midnight. The opening steps wait 7 seconds in all, so the
    // first dump is still on 31 March, and the wait of 20 after closing carries the run into
    // April.
    ASSERT_NO_FATAL_FAILURE(Play(
        std::string(OPEN) + DumpUi("before.json") +
            "tapbutton daily/uiCloseButton\nwait 20\ntapbutton bottom/uiGameBtn\nwait 1\n"
            "tapbutton gameMenu/uiScoreBtn\nwait 1\n" +
            DumpUi("reopened.json") + "tapbutton daily/uiPageButtonNext\nwait 0.2\n" + DumpUi("next.json"),
        "2024-03-31T23:59:45"));
    EXPECT_EQ(Daily("before.json")["daily"]["title"], "March");
    json reopened = Daily("reopened.json");
    EXPECT_EQ(reopened["daily"]["today"], "2024-4-1");
    // Reopening takes the new date but stays on the month shown before, which is why the next
    // button has to be visible.
    EXPECT_EQ(reopened["daily"]["title"], "March");
    // March starts in cell 5, so the 31st is cell 35.
    EXPECT_FALSE(reopened["daily"]["cells"][35]["today"]) << "31 March is today no more";
    EXPECT_TRUE(reopened["buttons"]["uiPageButtonNext"]["visible"]);
    json next = Daily("next.json")["daily"];
    EXPECT_EQ(next["title"], "April");
    EXPECT_EQ(next["selected"], "2024-4-1");
    // 1 April is the new today and unsolved, so it gets the play button and not the unlock button
    // of earlier days.
    EXPECT_EQ(next["button"], "play");
}

// A win of an earlier day, from the calendar to the crown on its cell.
TEST_F(UIDailyTest, AWonEarlierDayGetsItsCrownOnTheCalendar) {
    // Cell 13 of February is the 10th: 13 - 4 + 1. The game started from the calendar is dumped
    // only to check its date; Win then lays out the nearly finished table for the same day, so the
    // win does not depend on playing a dealt game.
    ASSERT_NO_FATAL_FAILURE(Play(std::string(OPEN) +
                                 "tapbutton daily/uiPageButtonPrv\nwait 0.2\ntaptile daily 13\nwait "
                                 "0.2\n" +
                                 DumpUi("chosen.json") + "tapbutton daily/uiUnlockPlayButton\nwait 2\ndump " +
                                 File("started.json") + "\n" + Win("2024-02-10") +
                                 "tapbutton gameWin/uiConformBtn\nwait 0.5\n" + DumpUi("popup.json") +
                                 "wait 3\n" + DumpUi("landed.json") + "wait 2\n" + DumpUi("settled.json")));
    EXPECT_EQ(Daily("chosen.json")["daily"]["selected"], "2024-2-10");
    EXPECT_EQ(Read("started.json")["gameDateTime"], "2024-2-10");

    // The three dumps follow the crown's animation: half a second after confirming, the popup is
    // up; three seconds later the crown has landed; two more and the calendar has settled.
    json popup = Daily("popup.json");
    ASSERT_TRUE(popup["showing"]) << "confirming the win brings the calendar back";
    EXPECT_TRUE(popup["daily"]["crownPopup"]);
    EXPECT_EQ(popup["daily"]["title"], "February");
    EXPECT_FALSE(popup["daily"]["cells"][13]["crown"]) << "the crown is held back until it lands";

    json landed = Daily("landed.json")["daily"];
    EXPECT_FALSE(landed["crownPopup"]);
    // The month held no other score, so any win above zero beats its best. The platinum look
    // belongs to the landing only, and the settled dump shows an ordinary crown in the same cell.
    EXPECT_TRUE(landed["cells"][13]["platinum"]) << "the month's first win is its best";

    json settled = Daily("settled.json")["daily"];
    EXPECT_TRUE(settled["cells"][13]["crown"]);
    EXPECT_FALSE(settled["cells"][13]["platinum"]) << "the platinum crown is not stored";
    EXPECT_EQ(settled["monthWins"], "1");
    // The month's count and the all-time count both start from nothing here, so one win makes each
    // of them 1.
    EXPECT_EQ(settled["allWins"], "1");
    EXPECT_EQ(settled["title"], "February");
}

TEST_F(UIDailyTest, TheTenthSolvedDayShowsTheFirstMedal) {
    // Nine days are stored as solved and the 12th is not among them, so this win is the tenth. The
    // calendar is not opened first: confirming the win brings it up by itself.
    ASSERT_NO_FATAL_FAILURE(Play(Month("2024_3", Days(1, 9)) + "wait 5\n" + Win("2024-03-12") +
                                 "tapbutton gameWin/uiConformBtn\nwait 0.5\n" + DumpUi("popup.json") +
                                 "wait 3.2\n" + DumpUi("icon.json") + "wait 2\n" + DumpUi("settled.json")));
    json popup = Daily("popup.json")["daily"];
    // medalPopup is the index of the medal being shown, 0 for the 10-day medal, and -1 when no
    // medal popup is up. The medal at the top appears only once the popup is gone.
    EXPECT_EQ(popup["medalPopup"], 0);
    EXPECT_EQ(popup["medalTop"], json::array({false, false, false}));
    EXPECT_EQ(Daily("icon.json")["daily"]["medalPopup"], -1);
    EXPECT_EQ(Daily("icon.json")["daily"]["medalTop"], json::array({true, false, false}));
    json settled = Daily("settled.json")["daily"];
    EXPECT_EQ(settled["medalBar"], json::array({true, false, false}));
    EXPECT_EQ(settled["monthWins"], "10");
    // March starts in cell 5, so the 12th is cell 12 + 4 = 16.
    EXPECT_TRUE(settled["cells"][16]["crown"]) << "12 March";
}

TEST_F(UIDailyTest, ACrownWonOnTheFirstEndsOnThePreviousMonth) {
    // The clock stays on 15 March, so paging to February afterwards is within the range of this
    // month and last month, and the next button must be there to lead back.
    ASSERT_NO_FATAL_FAILURE(Play(std::string("wait 5\n") + Win("2024-03-01") +
                                 "tapbutton gameWin/uiConformBtn\nwait 0.5\n" + DumpUi("popup.json") +
                                 "wait 5\n" + DumpUi("end.json")));
    // The crown is first shown in the month it was won; the change to February comes after the
    // popup.
    EXPECT_EQ(Daily("popup.json")["daily"]["title"], "March");
    json end = Daily("end.json");
    EXPECT_TRUE(end["showing"]);
    EXPECT_EQ(end["daily"]["title"], "February");
    // The year and month behind the page are checked with the title, so a new title over the old
    // month's data would fail.
    EXPECT_EQ(end["daily"]["month"], json::array({2024, 2}));
    EXPECT_TRUE(end["buttons"]["uiPageButtonNext"]["visible"]);
}

// The help pages wrap around both ways; the back key closes them first, then the calendar with the
// close button's effects.
TEST_F(UIDailyTest, TheBackKeyClosesTheHelpPagesFirstThenTheCalendar) {
    // From page 1, one step back wraps to page 3. Two steps on from there wrap to page 1 and reach
    // page 2, so both directions cross the end.
    ASSERT_NO_FATAL_FAILURE(
        Play(std::string(OPEN) + "tapbutton daily/uiInfoButton\nwait 0.5\n" + DumpUi("info.json") +
             "tapbutton dailyInfo/uiPagePrevBtn\nwait 0.1\n" + DumpUi("last.json") +
             "tapbutton dailyInfo/uiPageNextBtn\nwait 0.1\ntapbutton dailyInfo/uiPageNextBtn\nwait 0.1\n" +
             DumpUi("second.json") + "key Escape\nwait 0.5\n" + DumpUi("first-key.json") +
             "key Escape\nwait 0.5\n" + DumpUi("second-key.json")));
    auto pages = [this](const std::string& file) {
        json o = Read(file)["screens"]["dailyInfo"]["objects"];
        return std::vector<bool>{o["page1"], o["page2"], o["page3"]};
    };
    EXPECT_EQ(pages("info.json"), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(pages("last.json"), (std::vector<bool>{false, false, true})) << "back from the first page";
    EXPECT_EQ(pages("second.json"), (std::vector<bool>{false, true, false})) << "on from the last page";

    // The first key press closes just the help pages: the calendar still shows and its flag stays
    // set. The second closes the calendar and must also lift the pause, as the close button does.
    json first = Read("first-key.json");
    EXPECT_FALSE(first["screens"]["dailyInfo"]["showing"]);
    EXPECT_TRUE(first["screens"]["daily"]["showing"]);
    EXPECT_TRUE(first["flags"]["isDailUI"]);
    json second = Read("second-key.json");
    EXPECT_FALSE(second["screens"]["daily"]["showing"]);
    EXPECT_FALSE(second["flags"]["isDailUI"]);
    EXPECT_FALSE(second["flags"]["isPause"]);
}

TEST_F(UIDailyTest, TurningTheScreenMovesTheCalendarAndClosesItsHelpPages) {
    // The orientation changes while the help pages lie over the calendar, so both screens have to
    // react to the same turn.
    ASSERT_NO_FATAL_FAILURE(Play(Month("2024_3", {1, 2}) + OPEN +
                                 "tapbutton daily/uiInfoButton\nwait 0.5\nsetting orientation 1\nwait 1\n" +
                                 DumpUi("turned.json")));
    json turned = Read("turned.json");
    // Each screen has two layouts. The calendar moves from the first to the second, while the help
    // pages end with neither showing.
    EXPECT_EQ(turned["screens"]["daily"]["variants"], json::array({false, true}));
    EXPECT_EQ(turned["screens"]["dailyInfo"]["variants"], json::array({false, false}));
    EXPECT_EQ(turned["screens"]["daily"]["daily"]["selected"], "2024-3-15");
    // Cell 5 is 1 March, one of the two stored days, so its crown shows that the second layout was
    // filled from the record and not just made visible.
    EXPECT_TRUE(turned["screens"]["daily"]["daily"]["cells"][5]["crown"]);
    EXPECT_TRUE(turned["flags"]["isDailUI"]);
}

TEST_F(UIDailyTest, TheReminderToggleStoresTheNotifySettingAndReadsItAtTheNextStart) {
    // The two runs share one data directory, and nothing is removed between them. That is what
    // lets the second start find the setting stored by the first.
    ASSERT_NO_FATAL_FAILURE(Play(std::string(OPEN) + DumpUi("on.json") +
                                 "tapbutton daily/uiCheckToggle\nwait 0.2\n" + DumpUi("off.json") +
                                 "dumpstore " + File("store.json") + " notify\n"));
    EXPECT_TRUE(Daily("on.json")["daily"]["notify"]);
    EXPECT_FALSE(Daily("off.json")["daily"]["notify"]);
    // The switch starts on, so one tap stores 0.
    EXPECT_EQ(Read("store.json")["notify"], 0);

    // The next start sets the switch from the stored setting.
    ASSERT_NO_FATAL_FAILURE(Play(std::string(OPEN) + DumpUi("restarted.json") +
                                 "tapbutton daily/uiCheckToggle\nwait 0.2\n" + "dumpstore " +
                                 File("store.json") + " notify\n"));
    // This dump is taken before the second tap, so the switch being off can come only from the
    // stored 0. The tap after it then stores 1 again.
    EXPECT_FALSE(Daily("restarted.json")["daily"]["notify"]);
    EXPECT_EQ(Read("store.json")["notify"], 1);
}

} // namespace
} // namespace game::test
