// Facts about the device the game runs on, and the input events the backend delivers.
#pragma once

#include "engine/core/Math.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Screen orientations: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
// Device orientations add 0 unknown, 5 face up and 6 face down.
enum ScreenOrientation : int {
    ORIENTATION_UNKNOWN = 0,
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2,
    ORIENTATION_LANDSCAPE_LEFT = 3,
    ORIENTATION_LANDSCAPE_RIGHT = 4,
    ORIENTATION_FACE_UP = 5,
    ORIENTATION_FACE_DOWN = 6,
};

struct DeviceInfo {
    int screenWidth = 720; // pixels
    int screenHeight = 1280;
    float dpi = 96;
    Rect safeArea{0, 0, 720, 1280}; // pixels, y up from the bottom-left corner
    int screenOrientation = ORIENTATION_PORTRAIT;
    int deviceOrientation = ORIENTATION_PORTRAIT;
    std::string countryCode = "US";
    std::string systemLanguage = "English";
    std::filesystem::path persistentDataPath;
    std::filesystem::path streamingAssetsPath;
    std::filesystem::path resourcesPath;
    int targetFrameRate = 60;
};

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int finger = 0;
    float x = 0, y = 0; // pixels, origin top-left, y down (as screens report them)
};

struct KeyEvent {
    std::string key; // "Escape", "Z", "Ctrl+Z", "F1", ...
};

} // namespace eng
