// The fixed localisation keys the screens pass to the localisation table.
#pragma once

namespace game {

struct UIConstantString {
    static constexpr const char* QUIT_GAME = "quit game";
    static constexpr const char* STATS_RESET_TIP = "Are you sure you want to reset statistics?";
    static constexpr const char* DAILY_SOLVED = "solved";
    static constexpr const char* DAILY_UNSOLVED = "unsolved";
    static constexpr const char* NOCARDTOMOVE = "no_card_to_move";
    static constexpr const char* APPSTORE_REVIEW = "appstore_review";
};

} // namespace game
