// The sign-in offer's days: the rule on its own, and whole starts of the game on one data folder.
#include "game/control/LoginGift.h"

#include "tests/game/ScenarioFixture.h"

namespace game::test {
namespace {
using json = nlohmann::json;

// The rows fix the signs and the leap years. 28 February to 1 March is 2 days in 2024 but 1 in
// 2023 and in 1900, which is no leap year although 4 divides it. A later start date gives a
// negative count. From 2000 to 2100 it is 100 * 365 days plus 25 leap days, 36525.
TEST(LoginGift, DaysAreCalendarDaysAcrossMonthsYearsAndLeapDays) {
    struct Case {
        CalendarDate from, to;
        long long days;
    } cases[] = {
        {{2024, 3, 1}, {2024, 3, 3}, 2},     {{2024, 2, 28}, {2024, 3, 1}, 2},
        {{2023, 2, 28}, {2023, 3, 1}, 1},    {{2023, 12, 31}, {2024, 1, 1}, 1},
        {{2024, 3, 10}, {2024, 3, 9}, -1},   {{1900, 2, 28}, {1900, 3, 1}, 1},
        {{2000, 1, 1}, {2100, 1, 1}, 36525},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginGift::DaysBetween(c.from, c.to), c.days)
            << c.from.ToString() << " to " << c.to.ToString();
    }
}

TEST(LoginGift, StoredDatesThatAreNoDatesAndSignedInPlayersGetNoOffer) {
    using Outcome = LoginGift::Outcome;
    // All rows are judged from this day. A first start on 2024-3-1 lies 2 days back, which equals
    // the second-day setting; one on 2024-2-1 lies 31 days back, far beyond the loop.
    const CalendarDate today{2024, 3, 3};
    // Missing and empty texts are kept apart by the optionals. In the rows beyond the loop the
    // last offer decides: from 2024-2-26 it is 3 + 3 = 6 days to today and the offer is due, from
    // 2024-2-27 only 5 and it is not. So a loop of 7 lets it return on the sixth day after. A
    // setting of -1 turns its offer off.
    struct Case {
        const char* what;
        std::optional<std::string> gift, first;
        bool signedIn;
        int second, loop;
        Outcome expected;
        bool logged;
    } cases[] = {
        {"first start", std::nullopt, std::nullopt, false, 2, 7, {true, true, false, ""}, false},
        {"signed in before the first start", std::nullopt, std::nullopt, true, 2, 7, {}, false},
        {"signed in since", "2024-3-1", "2024-3-1", true, 2, 7, {}, false},
        {"the second day", "2024-3-1", "2024-3-1", false, 2, 7, {true, false, true, ""}, false},
        {"no first start", "2024-3-1", std::nullopt, false, 2, 7, {}, false},
        {"an empty first start", "2024-3-1", "", false, 2, 7, {}, false},
        {"a first start of another shape",
         "2024-3-1",
         "3/1/2024",
         false,
         2,
         7,
         {true, false, false, ""},
         false},
        {"a month that is no number", "2024-3-1", "2024-x-1", false, 2, 7, {}, true},
        {"a day that is not in the month", "2024-3-1", "2024-2-30", false, 2, 7, {}, true},
        {"no second offer", "2024-3-1", "2024-3-1", false, -1, 7, {}, false},
        {"beyond the loop, a last offer that is no date", "2024-99-1", "2024-2-1", false, 2, 7, {}, true},
        {"beyond the loop, a last offer of another shape", "3/1/2024", "2024-2-1", false, 2, 7, {}, false},
        {"beyond the loop, no repeats", "2024-2-20", "2024-2-1", false, 2, -1, {}, false},
        {"beyond the loop, six days after the last",
         "2024-2-26",
         "2024-2-1",
         false,
         2,
         7,
         {true, false, true, ""},
         false},
        {"beyond the loop, five days after the last", "2024-2-27", "2024-2-1", false, 2, 7, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome out = LoginGift::Decide({c.gift, c.first, c.signedIn, today, c.second, c.loop});
        // Only texts that have the shape of a date but name no real one are logged, such as month
        // x or 30 February. Another shape altogether stays silent.
        EXPECT_EQ(out.log.empty(), !c.logged) << out.log;
        // The wording of the log is not fixed by the table, so it is emptied before the outcome is
        // compared as a whole.
        out.log.clear();
        EXPECT_EQ(out, c.expected);
    }
}

// Each row is one start of the real game at that local time, all on one data folder.
class LoginOfferTest : public ScenarioTest {
  protected:
    // The clock is the local time the game believes it starts at. What the lines in then change
    // takes effect for the next row, since the check has already been made.
    struct Start {
        const char* clock;
        bool offer;
        std::string then = ""; // script lines run after the check, before the game ends
    };
    // Runs the rows in order on one data folder, so each start sees the dates that the earlier
    // ones stored. The rows therefore depend on their order.
    void Play(const std::vector<Start>& starts) {
        for (const Start& s : starts) {
            SCOPED_TRACE(std::string("start at ") + s.clock);
            std::string err;
            // The wait gives the offer time to come up before the screen state is written out.
            int status = Run("wait 5\ndumpui " + (dir / "ui.json").string() + "\n" + s.then, err,
                             std::string(" --clock ") + s.clock + " --size 720x1280 > /dev/null");
            ASSERT_EQ(status, 0) << err;
            // An empty dialog name means that no sign-in offer is up.
            EXPECT_EQ(Read("ui.json")["login"]["dialog"], s.offer ? "UI_LoginGetCardFront" : "");
        }
    }
};

// The days counted from the first start are 2 and 9. After that the last offer counts: 15 March is
// 5 days after the 10th and gets none, the 16th is 6 days after and does. The 21st and 22nd repeat
// this from the 16th. The last row shows that a second start on the day of an offer brings no
// other.
TEST_F(LoginOfferTest, OffersOnTheSecondAndNinthDayThenAtMostOnceInSixDays) {
    Play({{"2024-03-01T10:00:00", false},
          {"2024-03-03T10:00:00", true},
          {"2024-03-05T10:00:00", false},
          {"2024-03-10T08:00:00", true},
          {"2024-03-15T10:00:00", false},
          {"2024-03-16T23:00:00", true},
          {"2024-03-21T10:00:00", false},
          {"2024-03-22T07:00:00", true},
          {"2024-03-22T20:00:00", false}});
}

// Three days after the first start is past the second day, and the missed offer is not made up
// for. The next one here comes 9 days after the first start, as if nothing had been missed.
TEST_F(LoginOfferTest, AStartThatSkipsTheSecondDayMissesThatOffer) {
    Play({{"2024-03-01T10:00:00", false}, {"2024-03-04T10:00:00", false}, {"2024-03-10T10:00:00", true}});
}

TEST_F(LoginOfferTest, DaysAreCountedOnTheCalendarNotInHours) {
    // 24 hours and 2 minutes after the first start, but on its second day after.
    Play({{"2024-03-01T23:59:00", false}, {"2024-03-03T00:01:00", true}});
}

TEST_F(LoginOfferTest, NeverOnceSignedInNorWithAFirstStartThatIsNoDate) {
    // The sign-in is stored after the first start's check, so the second row would be due on its
    // date and is held back by the sign-in alone.
    Play({{"2024-03-01T10:00:00", false, "setstore First_Login int 1\nsetstore FB_Name text Ann\n"},
          {"2024-03-03T10:00:00", false}});
    // Clears the sign-in, so that the next pair begins as a new player and only its broken date
    // can hold the offer back.
    std::filesystem::remove_all(dir / "data");
    // The text has the shape of a date, but there is no month 13.
    Play({{"2024-03-01T10:00:00", false, "setstore First_EnterTime text 2024-13-1\n"},
          {"2024-03-03T10:00:00", false}});
}

TEST_F(LoginOfferTest, ADueOfferWaitsForABoxAlreadyUp) {
    std::string err;
    // Stores the first start, two days before the one under test, so that the offer is due there.
    ASSERT_EQ(Run("wait 5\n", err, " --clock 2024-03-01T10:00:00 > /dev/null"), 0) << err;
    // The box goes up as soon as the game scene is, before the offer's turn.
    const std::string a = (dir / "a").string(), b = (dir / "b").string();
    // The first dump is taken with the box up and the second after its confirm button. Both are
    // needed: the first shows the offer waiting, the second that it was only put off and not lost.
    ASSERT_EQ(Run("wait 3\ncloudhook message login_fail\nwait 3\ndumpui " + a +
                      "\ntapbutton loginBox/uiConfirm\nwait 1\ndumpui " + b + "\n",
                  err, " --clock 2024-03-03T10:00:00 > /dev/null"),
              0)
        << err;
    EXPECT_TRUE(Read("a")["screens"]["loginBox"]["showing"]);
    EXPECT_FALSE(Read("a")["screens"]["loginOffer"]["showing"]) << "not under the box";
    EXPECT_EQ(Read("b")["login"]["dialog"], "UI_LoginGetCardFront") << "once the box is answered";
}

TEST_F(LoginOfferTest, TheOffersConfirmOpensTheSignInAndItsCloseOnlyCloses) {
    std::string err;
    const std::string ui = (dir / "ui").string();
    struct Case {
        const char* button;
        // The dialog expected after the tap: the sign-in for the confirm button, none for the
        // close button.
        const char* after;
    } cases[] = {{"uiConfirmBtn", "UILogin"}, {"uiCloseBtn", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each button needs its own first start and second day, because an offer already made
        // would not come again on the same day.
        std::filesystem::remove_all(dir / "data");
        ASSERT_EQ(Run("wait 5\n", err, " --clock 2024-03-01T10:00:00 > /dev/null"), 0) << err;
        ASSERT_EQ(
            Run("wait 5\ntapbutton loginOffer/" + std::string(c.button) + "\nwait 1\ndumpui " + ui + "\n",
                err, " --clock 2024-03-03T10:00:00 > /dev/null"),
            0)
            << err;
        json login = Read("ui")["login"];
        EXPECT_EQ(login["dialog"], c.after);
        // The sign-in can be reached from the options too; coming from the offer, the options
        // screen must not open along with it.
        EXPECT_FALSE(Read("ui")["screens"]["options"]["showing"]) << "not as from the options screen";
    }
}

} // namespace
} // namespace game::test
