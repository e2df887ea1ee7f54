// The sign-in offer's rule over the stored dates.
#include "game/control/LoginGift.h"

#include <algorithm>

namespace game {
namespace {
// Days since 1970-1-1 of a proleptic Gregorian date (the civil-from-days inverse).
long long DayNumber(const CalendarDate& d) {
    const long long y = d.month <= 2 ? d.year - 1 : d.year;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (d.month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + d.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Three parts joined by "-", whatever they hold: the shape the rule stores.
bool HasThreeParts(const std::string& text) {
    return std::count(text.begin(), text.end(), '-') == 2;
}

// Reads a stored "year-month-day"; false with the reason in log when the parts are not a real date.
bool ReadStored(const std::string& key, const std::string& text, CalendarDate& out, std::string& log) {
    std::string error;
    if (CalendarDate::Parse(text, out, &error)) {
        return true;
    }
    log = "login offer: " + key + " " + error;
    return false;
}
} // namespace

long long LoginGift::DaysBetween(const CalendarDate& from, const CalendarDate& to) {
    return DayNumber(to) - DayNumber(from);
}

LoginGift::Outcome LoginGift::Decide(const Input& in) {
    Outcome out;
    if (!in.giftTime) {
        if (!in.signedInOnce) {
            out.storeGiftTime = out.storeFirstEnterTime = true;
        }
        return out;
    }
    if (in.signedInOnce || !in.firstEnterTime || in.firstEnterTime->empty()) {
        return out;
    }
    if (!HasThreeParts(*in.firstEnterTime)) {
        out.storeGiftTime = true;
        return out;
    }
    CalendarDate first;
    if (!ReadStored(FIRST_ENTER_TIME, *in.firstEnterTime, first, out.log)) {
        return out;
    }
    const long long n = DaysBetween(first, in.today);
    const long long second = in.popup2nd, loopEnd = static_cast<long long>(in.popup2nd) + in.popupLoop;
    if (in.popup2nd != -1 && n == second) {
        out.storeGiftTime = out.offer = true;
        return out;
    }
    if (in.popup2nd == -1) {
        return out;
    }
    if (n == loopEnd) {
        out.storeGiftTime = out.offer = true;
        return out;
    }
    if (n < loopEnd) {
        return out;
    }
    if (in.giftTime->empty() || !HasThreeParts(*in.giftTime)) {
        return out;
    }
    CalendarDate last;
    if (!ReadStored(GIFT_TIME, *in.giftTime, last, out.log)) {
        return out;
    }
    if (in.popupLoop == -1 || DaysBetween(last, in.today) < static_cast<long long>(in.popupLoop) - 1) {
        return out;
    }
    out.storeGiftTime = out.offer = true;
    return out;
}

} // namespace game
