// The civil-date helpers: month lengths by the Gregorian rule and the weekday a month starts on.
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(ClockTest, MonthsHaveTheirGregorianLengthAndFirstWeekday) {
    struct Case {
        int year, month, firstWeekday, days;
    } cases[] = {
        {2024, 9, 0, 30},                   // starts on a Sunday: day 1 in the first cell
        {2023, 7, 6, 31},                   // a 31-day month from a Saturday reaches the sixth week
        {2024, 2, 4, 29},                   // leap year
        {2023, 2, 3, 28}, {2000, 2, 2, 29}, // divisible by 400: leap
        {2100, 2, 1, 28},                   // divisible by 100 only: not leap
        {2024, 3, 5, 31}, {2024, 12, 0, 31}, {1970, 1, 4, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(DayOfWeek(c.year, c.month, 1), c.firstWeekday);
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
        // The weekday agrees with the clock's own conversion of the same day.
        EXPECT_EQ(CivilFromUnix(DaysFromCivil(c.year, c.month, 1) * 86400).dayOfWeek, c.firstWeekday);
    }
    EXPECT_EQ(DaysInMonth(2024, 0), 0);
    EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

TEST(ClockTest, ParsingRefusesDaysBeyondTheMonth) {
    LocalDateTime t;
    EXPECT_TRUE(ParseLocalDateTime("2000-02-29T10:00:00", t));
    EXPECT_FALSE(ParseLocalDateTime("2100-02-29T10:00:00", t));
    EXPECT_FALSE(ParseLocalDateTime("2024-04-31T10:00:00", t));
}

} // namespace
} // namespace eng
