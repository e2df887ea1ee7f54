// Where the window sits, as kept between runs, and the first size that fits a screen.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's place in screen coordinates (its windowed size, even while fullscreen).
struct WindowPlace {
    ScreenRect rect;
    bool fullscreen = false;
    bool maximized = false;

    // Read from a small JSON file; nullopt when it is missing or not a sound place.
    static std::optional<WindowPlace> Read(const std::filesystem::path& file);
    // Written whole or not at all (a temporary file renamed over the old one).
    bool Write(const std::filesystem::path& file) const;
};

// A portrait window (9:16) as tall as 90% of the usable screen allows, narrowed to fit its width,
// centred on it.
ScreenRect FirstPlace(const ScreenRect& usable);

// Whether enough of rect shows on one of the screens (a title bar's worth, at least) to be grabbed
// and moved; a screen unplugged since the last run leaves the window nowhere.
bool IsReachable(const ScreenRect& rect, const std::vector<ScreenRect>& screens);

} // namespace eng
