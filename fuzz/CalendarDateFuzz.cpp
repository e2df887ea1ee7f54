// Fuzz target: any text read as a date never crashes, an accepted one is a real day of the
// calendar, and it writes back to a text that reads the same.
#include "fuzz/FuzzSupport.h"
#include "game/daily/CalendarDate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
bool IsRealDay(const game::CalendarDate& d) {
    static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DAYS[d.month - 1]) {
        return false;
    }
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.month != 2 || d.day < 29 || leap;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    const std::string text(fuzz::Text(data, size));
    game::CalendarDate date;
    std::string error;
    if (!game::CalendarDate::Parse(text, date, &error)) {
        fuzz::RequireShort(error);
        return 0;
    }
    game::CalendarDate again;
    if (!IsRealDay(date) || !game::CalendarDate::Parse(date.ToString(), again) || again != date) {
        std::abort();
    }
    return 0;
}
