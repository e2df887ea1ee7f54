// The fixed localisation keys the screens pass to the localisation table.
#pragma once

#include <string>

namespace game {

struct UIConstantString {
    static constexpr const char* QUIT_GAME = "quit game";
    static constexpr const char* STATS_RESET_TIP = "Are you sure you want to reset statistics?";
    static constexpr const char* DAILY_SOLVED = "solved";
    static constexpr const char* DAILY_UNSOLVED = "unsolved";
    static constexpr const char* NOCARDTOMOVE = "no_card_to_move";
    static constexpr const char* APPSTORE_REVIEW = "appstore_review";
    static constexpr const char* LANGUAGE = "language"; // each language's own name, in its column
    static constexpr const char* LOGIN = "login";
    static constexpr const char* LOGIN_UNAVAILABLE = "login_unavailable";

    // The name of a language written in that language: its text of LANGUAGE.
    static std::string GetCountyLanguage(const std::string& country);
};

} // namespace game
