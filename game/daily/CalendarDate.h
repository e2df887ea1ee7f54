// A day of the calendar, as the saved game, the daily challenge and the event bus pass it around.
#pragma once

#include <string>

namespace game {

// A plain year, month and day; no time of day and no time zone. ToString and Parse are inverse for
// every real date, so a date written to the store reads back equal.
struct CalendarDate {
    int year = 1970, month = 1, day = 1;
    bool operator==(const CalendarDate&) const = default;
    // "{0}-{1}-{2}": year, month, day without leading zeros.
    std::string ToString() const;
    // Reads "year-month-day", or "month/day/year"; false (out unchanged) when it is not a date.
    static bool Parse(const std::string& text, CalendarDate& out, std::string* error = nullptr);
    // The running engine's local date; 1970-1-1 without an engine.
    static CalendarDate Today();
};

} // namespace game
