// The game's layout orientations and their link to the engine's screen and device orientations.
#pragma once

#include <string>

namespace game {

// Static functions over the layout values of the `orientation` setting: PORTRAIT 0, LANDSCAPE 1,
// AUTO 2. Screen orientations are the engine's (1 portrait, 2 upside down, 3 landscape left,
// 4 landscape right); device orientations add 0 unknown, 5 face up and 6 face down. Both landscape
// sides count as one layout.
class ObrantisOrientation {
  public:
    static constexpr int PORTRAIT = 0;
    static constexpr int LANDSCAPE = 1;
    static constexpr int AUTO = 2;

    // "portrait", "landscape" or "auto"; "null" for any other value.
    static std::string ToString(int orientation);
    // LANDSCAPE when the screen is turned to either landscape side, else PORTRAIT.
    static int CurrentOrientation();
    static int ScreentOrientationToMyOrientation(int so);
    // True when both or neither are landscape.
    static bool IsSameLayout(int leftSo, int rightSo);
    // The value itself from 1 to 4, else 0 (unknown, face up, face down and anything unexpected).
    static int DeviceOrientationToScreenOrientation(int orientation);
};

} // namespace game
