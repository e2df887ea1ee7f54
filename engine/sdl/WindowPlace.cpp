// The window's kept place: a small JSON file in the data folder.
#include "engine/sdl/WindowPlace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace eng {
namespace fs = std::filesystem;

// Keeps the window's rectangle and its two flags in a JSON file, and does the screen arithmetic
// around them. Write emits the same six keys that Read looks up; Read gives a place only when all
// four numbers pass their limits. FirstPlace and IsReachable touch no file and work only on the
// rectangles they are given.
std::optional<WindowPlace> WindowPlace::Read(const fs::path& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so ends in nullopt below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        return std::nullopt;
    }
    WindowPlace p;
    auto number = [&j](const char* key, int& out, int least) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) {
            return false;
        }
        out = it->get<int>();
        return out >= least;
    };
    if (!number("x", p.rect.x, -100000) || !number("y", p.rect.y, -100000) ||
        !number("width", p.rect.width, 64) || !number("height", p.rect.height, 64) || p.rect.width > 16384 ||
        p.rect.height > 16384) {
        return std::nullopt;
    }
    // A missing or non-boolean flag counts as false and does not reject the file, unlike the
    // numbers above.
    auto flag = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_boolean() && it->get<bool>();
    };
    p.fullscreen = flag("fullscreen");
    p.maximized = flag("maximized");
    return p;
}

bool WindowPlace::Write(const fs::path& file) const {
    nlohmann::ordered_json j{{"x", rect.x},
                             {"y", rect.y},
                             {"width", rect.width},
                             {"height", rect.height},
                             {"fullscreen", fullscreen},
                             {"maximized", maximized}};
    fs::path temp = file.string() + ".new";
    {
        // The inner scope closes the stream before the rename; a failed flush returns early and
        // leaves the old file untouched.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump() << "\n";
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    return !ec;
}

ScreenRect FirstPlace(const ScreenRect& usable) {
    int h = std::max(480, usable.height * 9 / 10);
    int w = h * 9 / 16;
    // On 500x1000 usable, height 900 gives width 506, over the limit of 450, so the window becomes
    // 450x800 at offset 25,100.
    if (w > usable.width * 9 / 10 && usable.width > 0) {
        w = std::max(270, usable.width * 9 / 10);
        h = w * 16 / 9;
    }
    return {usable.x + (usable.width - w) / 2, usable.y + (usable.height - h) / 2, w, h};
}

bool IsReachable(const ScreenRect& rect, const std::vector<ScreenRect>& screens) {
    constexpr int GRIP = 48;
    for (const ScreenRect& s : screens) {
        int left = std::max(rect.x, s.x), right = std::min(rect.x + rect.width, s.x + s.width);
        // Only the top GRIP rows count, so a window showing just its lower part is unreachable. On
        // a screen starting at 0, y = -24 leaves 24 rows and passes, while y = -30 leaves 18 and
        // fails.
        int top = std::max(rect.y, s.y), bottom = std::min(rect.y + GRIP, s.y + s.height);
        if (right - left >= GRIP && bottom - top >= GRIP / 2) {
            return true;
        }
    }
    return false;
}

} // namespace eng
