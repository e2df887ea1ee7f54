// What every backend shares: the away state and the callbacks it delivers, and which links open.
#include "engine/core/Backend.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cctype>

namespace eng {

// Passes changes of the away state on to the engine once each, and decides by scheme which
// addresses may be opened.
void Backend::SetAway(Engine& engine, bool isAway) {
    if (away == isAway) {
        return;
    }
    away = isAway;
    engine.SendApplicationPause(isAway);
    // Focus is sent only on the way back, after the resume.
    if (!isAway) {
        engine.SendApplicationFocus(true);
    }
}

bool IsOpenableUrl(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    bool web = (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 &&
               url.size() > colon + 3;
    return web || (scheme == "mailto" && url.size() > colon + 1);
}

} // namespace eng
