// Tests of the calendar date: its stored text, both written forms it reads, and texts that are not dates.
#include "game/daily/CalendarDate.h"

#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

TEST(CalendarDateTest, TextHasNoLeadingZerosAndReadsBack) {
    const CalendarDate dates[] = {{2024, 3, 5}, {2024, 12, 31}, {1999, 1, 1}, {2024, 2, 29}};
    const char* texts[] = {"2024-3-5", "2024-12-31", "1999-1-1", "2024-2-29"};
    for (std::size_t i = 0; i < std::size(dates); ++i) {
        EXPECT_EQ(dates[i].ToString(), texts[i]);
        CalendarDate back;
        ASSERT_TRUE(CalendarDate::Parse(texts[i], back)) << texts[i];
        EXPECT_EQ(back, dates[i]);
    }
}

TEST(CalendarDateTest, ReadsYearMonthDayOrMonthDayYear) {
    // The separator decides the field order: dashes mean year first, slashes mean year last, so
    // "3/5/2024" is 5 March. Leading zeros are accepted here although ToString writes none.
    const struct {
        const char* text;
        CalendarDate date;
    } cases[] = {
        {"2024-03-05", {2024, 3, 5}},
        {"3/5/2024", {2024, 3, 5}},
        {"12/31/1999", {1999, 12, 31}},
        {"2000-2-29", {2000, 2, 29}},
    };
    for (const auto& c : cases) {
        CalendarDate out;
        EXPECT_TRUE(CalendarDate::Parse(c.text, out)) << c.text;
        EXPECT_EQ(out, c.date) << c.text;
    }
}

TEST(CalendarDateTest, TextThatIsNotADateLeavesTheDateAndSaysWhy) {
    for (const char* text :
         {"", "2024", "2024-3", "2024-3-5-1", "a-b-c", "2024-13-1", "2024-4-31", "2023-2-29", "1900-2-29",
          "0-1-1", "2024-0-10", "2024-1-0", "5/2024", "2024x-3-5", " 2024-3-5", "+2024-3-5", "2024-3--5",
          "99999999999-1-1", "3/5/2024/"}) {
        // Starting from a real date instead of an empty one exposes a Parse that clears or half
        // fills its output before it finds the fault.
        CalendarDate out{2001, 2, 3};
        std::string error;
        EXPECT_FALSE(CalendarDate::Parse(text, out, &error)) << text;
        EXPECT_EQ(out, (CalendarDate{2001, 2, 3})) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    CalendarDate out;
    std::string error;
    // The error may quote the rejected text, so 100001 bytes of input must still give a message
    // under 200 bytes.
    EXPECT_FALSE(CalendarDate::Parse(std::string(100000, '-') + "/", out, &error));
    EXPECT_LT(error.size(), 200u) << "a long text is named by its first bytes";
}

class CalendarDateTodayTest : public GameTest {};

// The fixture's clock stands on 2 March 2024, and the expected date follows from that.
TEST_F(CalendarDateTodayTest, TodayIsTheEngineClocksLocalDate) {
    EXPECT_EQ(CalendarDate::Today(), (CalendarDate{2024, 3, 2}));
    // Destroying the engine takes the clock away; Today must then return a default-constructed
    // date instead of using the missing engine.
    engine.reset();
    EXPECT_EQ(CalendarDate::Today(), CalendarDate{}) << "without an engine";
}

} // namespace
} // namespace game::test
