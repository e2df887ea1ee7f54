// The warning that progress cannot be saved: when the store can be read but not written (a read-only
// file or folder, a full disk), the game plays on with what the store held and keeps trying to
// write at every save, and the player is told once a run why nothing lasts.
#pragma once

#include <functional>
#include <string>

namespace game {

class StoreWarning {
  public:
    // Tells the player, unless this run has told already, when the running engine's store says it
    // cannot write: a log line "==store== progress cannot be saved: <why>" and the message box.
    // Called as the game starts and after every flush.
    static void Check();
    // Shows the text to the player; the message box plugs in here. Unset, the warning is only logged.
    static std::function<void(const std::string& text)> showMessageBox;
};

} // namespace game
