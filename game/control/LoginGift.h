// When the sign-in offer shows at start-up: the rule over the stored dates, free of the store.
#pragma once

#include "game/daily/CalendarDate.h"

#include <optional>
#include <string>

namespace game {

// The offer shows on the login_popup_2nd day after the first start, again login_popup_loop days
// later, and from then on at most once every login_popup_loop - 1 days; never to a player who has
// signed in once. Days are calendar days of the local date, so a clock change or a short day does
// not move an offer. A stored date that is not a date stops the rule with a log line; nothing is
// shown and nothing is written then.
struct LoginGift {
    static constexpr const char* GIFT_TIME = "Login_GiftTime";
    static constexpr const char* FIRST_ENTER_TIME = "First_EnterTime";

    struct Input {
        std::optional<std::string> giftTime, firstEnterTime; // nullopt: no such key
        bool signedInOnce = false;                           // "First_Login" or "FB_Name" stored
        CalendarDate today;
        int popup2nd = 2, popupLoop = 7;
    };
    struct Outcome {
        bool storeGiftTime = false, storeFirstEnterTime = false; // today, under that key
        bool offer = false;
        std::string log; // why the rule stopped early on bad data; empty otherwise
        bool operator==(const Outcome&) const = default;
    };

    static Outcome Decide(const Input& in);
    // Calendar days from `from` to `to`; negative when `to` is earlier.
    static long long DaysBetween(const CalendarDate& from, const CalendarDate& to);
};

} // namespace game
