// The advertising layer's hook. Adverts are not part of this game; what remains is the layout flag
// that the layer keeps (whether the landscape layout is in use) and the notifications, which do
// nothing visible.
#pragma once

#include <string>

namespace game {

class GameAdHelper {
  public:
    static void SetOrientation(bool landscape) { isLandscape = landscape; }
    static bool GetOrientationIsLanscape() { return isLandscape; }
    // Notifications of the game flow; nothing depends on an answer.
    static void LogEvent(const std::string& /*name*/) {}

  private:
    static inline bool isLandscape = false;
};

} // namespace game
