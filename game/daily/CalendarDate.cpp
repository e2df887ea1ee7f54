// Writing, reading and finding today's calendar date.
#include "game/daily/CalendarDate.h"

#include "engine/core/Engine.h"
#include "engine/core/Text.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace game {

// Converts dates to and from text and reads the current day from the engine's clock. Parse cuts
// the text, reads three numbers, then checks them against the calendar before it touches the
// result.
std::string CalendarDate::ToString() const {
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

namespace {
// The text cut at every separator; a trailing separator leaves an empty last part.
std::vector<std::string_view> Split(std::string_view t, char sep) {
    std::vector<std::string_view> parts;
    for (std::size_t at; (at = t.find(sep)) != std::string_view::npos; t.remove_prefix(at + 1)) {
        parts.push_back(t.substr(0, at));
    }
    parts.push_back(t);
    return parts;
}

// A part of a date: decimal digits only, within 32 bits.
bool ReadNumber(std::string_view part, int& out) {
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    // from_chars accepts a minus sign, so that is refused separately, and "12a" fails because
    // reading stops before the end.
    return !part.empty() && part.front() != '-' && ec == std::errc() && end == part.data() + part.size();
}
} // namespace

bool CalendarDate::Parse(const std::string& text, CalendarDate& out, std::string* error) {
    int y = 0, m = 0, d = 0;
    bool read = false;
    if (auto p = Split(text, '-'); p.size() == 3) {
        read = ReadNumber(p[0], y) && ReadNumber(p[1], m) && ReadNumber(p[2], d);
    } else if (p = Split(text, '/'); p.size() == 3) {
        read = ReadNumber(p[0], m) && ReadNumber(p[1], d) && ReadNumber(p[2], y);
    }
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month's range is tested before it indexes the table. February has 29 there, so the last
    // test decides: 2000-2-29 passes, 1900-2-29 does not.
    if (!read || y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1] || (m == 2 && d == 29 && !leap)) {
        if (error) {
            *error = "not a date: " + eng::Excerpt(text);
        }
        return false;
    }
    out = {y, m, d};
    return true;
}

CalendarDate CalendarDate::Today() {
    eng::Engine* e = eng::Engine::Current();
    // Callers get the default date here, not an error.
    if (!e) {
        return {};
    }
    eng::LocalDateTime t = e->Clock().LocalNow();
    return {t.year, t.month, t.day};
}

} // namespace game
