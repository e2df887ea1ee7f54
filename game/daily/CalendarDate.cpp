// Writing, reading and finding today's calendar date.
#include "game/daily/CalendarDate.h"

#include "engine/core/Engine.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace game {

std::string CalendarDate::ToString() const {
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

bool CalendarDate::Parse(const std::string& text, CalendarDate& out, std::string* error) {
    auto split = [](const std::string& t, char sep) {
        std::vector<std::string> parts;
        std::stringstream ss(t);
        std::string p;
        while (std::getline(ss, p, sep)) {
            parts.push_back(p);
        }
        return parts;
    };
    int y = 0, m = 0, d = 0;
    try {
        if (auto p = split(text, '-'); p.size() == 3) {
            y = std::stoi(p[0]);
            m = std::stoi(p[1]);
            d = std::stoi(p[2]);
        } else if (p = split(text, '/'); p.size() == 3) {
            m = std::stoi(p[0]);
            d = std::stoi(p[1]);
            y = std::stoi(p[2]);
        } else {
            throw std::invalid_argument("not a date: " + text);
        }
    } catch (const std::exception& ex) {
        if (error) {
            *error = ex.what();
        }
        return false;
    }
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1] || (m == 2 && d == 29 && !leap)) {
        if (error) {
            *error = "not a date: " + text;
        }
        return false;
    }
    out = {y, m, d};
    return true;
}

CalendarDate CalendarDate::Today() {
    eng::Engine* e = eng::Engine::Current();
    if (!e) {
        return {};
    }
    eng::LocalDateTime t = e->Clock().LocalNow();
    return {t.year, t.month, t.day};
}

} // namespace game
