// Time sources: the machine's clock and the manual clock of headless runs.
#include "engine/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace eng {

// Turns calendar dates into day counts and back with integer arithmetic, and gives the clocks
// their readings. DaysFromCivil and CivilFromUnix are inverses: both count years from 1 March in
// blocks of 400, so the leap day comes last in its year. ManualClock fixes its start with the
// first and reports its date with the second, while SystemClock asks the C++ and C libraries.
std::int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives (-1 - 399) / 400 = -1, which keeps yoe within 0
    // to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March here, and (153 * n + 2) / 5 is the number of days before month n: 0
    // for March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

LocalDateTime CivilFromUnix(std::int64_t unixSeconds) {
    // Rounds down before 1970, so secs stays within 0 to 86399: -1 gives day -1 and second 86399,
    // which is 1969-12-31 23:59:59.
    std::int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
    std::int64_t secs = unixSeconds - days * 86400;
    std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    // Adding 11 keeps the sum positive for days before 1970: day 0 gives 4, day -1 gives 10 % 7 =
    // 3, a Wednesday.
    t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    return t;
}

int DaysInMonth(int year, int month) {
    static const int daysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return daysIn[month - 1] + (month == 2 && leap ? 1 : 0);
}

int DayOfWeek(int year, int month, int day) {
    const std::int64_t days = DaysFromCivil(year, month, day);
    return static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
}

bool ParseLocalDateTime(const std::string& text, LocalDateTime& out) {
    int y, mo, d, h, mi, s = 0;
    char tail = 0;
    // A character after the seconds raises the count to 7 and fails the test below; without
    // seconds the count is 5 and s keeps its 0.
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (n != 5 && n != 6) {
        return false;
    }
    if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 59) {
        return false;
    }
    if (d > DaysInMonth(y, mo)) {
        return false;
    }
    // The round trip through Unix time also fills in dayOfWeek. Failing input returns earlier,
    // leaving out untouched.
    out = CivilFromUnix(DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s);
    return true;
}

SystemClock::SystemClock()
    : startSteadyMs(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count()) {}

std::int64_t SystemClock::RealMilliseconds() const {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() - startSteadyMs;
}

std::int64_t SystemClock::UnixMilliseconds() const {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

LocalDateTime SystemClock::LocalNow() const {
    std::time_t t = static_cast<std::time_t>(UnixSeconds());
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDateTime out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.dayOfWeek = tm.tm_wday;
    return out;
}

// The weekday in start is not read; LocalNow works it out again from the date.
ManualClock::ManualClock(const LocalDateTime& start)
    : startUnixMs((DaysFromCivil(start.year, start.month, start.day) * 86400 + start.hour * 3600 +
                   start.minute * 60 + start.second) *
                  1000) {}

} // namespace eng
