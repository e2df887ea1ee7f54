// What every backend shares: the away state and the callbacks it delivers.
#include "engine/core/Backend.h"

#include "engine/core/Engine.h"

namespace eng {

void Backend::SetAway(Engine& engine, bool isAway) {
    if (away == isAway) {
        return;
    }
    away = isAway;
    engine.SendApplicationPause(isAway);
    if (!isAway) {
        engine.SendApplicationFocus(true);
    }
}

} // namespace eng
