// Layout orientations.
#include "game/screens/ObrantisOrientation.h"

#include "engine/core/Device.h"
#include "engine/core/Engine.h"

namespace game {
namespace {
// Reduces the engine's orientation numbers to the game's two layouts by one test: is the value a
// landscape side? Everything else counts as portrait, unknown and face up included, so
// IsSameLayout is true for 3 and 4 and also for 0 and 1.
bool IsLandscape(int so) {
    return so == eng::ORIENTATION_LANDSCAPE_LEFT || so == eng::ORIENTATION_LANDSCAPE_RIGHT;
}
} // namespace

std::string ObrantisOrientation::ToString(int orientation) {
    switch (orientation) {
    case PORTRAIT:
        return "portrait";
    case LANDSCAPE:
        return "landscape";
    case AUTO:
        return "auto";
    default:
        return "null";
    }
}

int ObrantisOrientation::CurrentOrientation() {
    // With no current engine there is no screen to ask, and the answer is PORTRAIT.
    eng::Engine* engine = eng::Engine::Current();
    return engine ? ScreentOrientationToMyOrientation(engine->Device().screenOrientation) : PORTRAIT;
}

int ObrantisOrientation::ScreentOrientationToMyOrientation(int so) {
    return IsLandscape(so) ? LANDSCAPE : PORTRAIT;
}

bool ObrantisOrientation::IsSameLayout(int leftSo, int rightSo) {
    return IsLandscape(leftSo) == IsLandscape(rightSo);
}

int ObrantisOrientation::DeviceOrientationToScreenOrientation(int orientation) {
    // Relies on the four screen values being consecutive: 3 stays 3, 5 becomes 0.
    return orientation >= eng::ORIENTATION_PORTRAIT && orientation <= eng::ORIENTATION_LANDSCAPE_RIGHT
               ? orientation
               : eng::ORIENTATION_UNKNOWN;
}

} // namespace game
