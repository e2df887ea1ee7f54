// The ranges of the stored settings.
#include "game/settings/SettingRanges.h"

#include <climits>

namespace game {
namespace {
// Tests a number against a table of inclusive ranges, for GameSetting::Load to refuse stored
// values that do not fit.
struct Range {
    std::string_view key;
    int lo, hi, step;
};

constexpr Range RANGES[] = {
    {"hint", 0, 1, 1},
    {"sound", 0, 1, 1},
    {"cardMode", 1, 3, 2},
    {"leftHanded", 0, 1, 1},
    {"style", 0, 4, 1},
    {"notify", 0, 1, 1},
    {"orientation", 0, 2, 1},
    {"firstPlay", 0, INT_MAX, 1},
    {"gameStart", 0, INT_MAX, 1},
    {"firstGameStart", 0, INT_MAX, 1},
    {"firstGameComplete", 0, INT_MAX, 1},
    {"gameCompleteNumber", 0, INT_MAX, 1},
};
} // namespace

bool IsSettingInRange(std::string_view key, int value) {
    for (const Range& r : RANGES) {
        if (r.key == key) {
            // The bounds are tested first, so the subtraction cannot overflow. For cardMode, 1 and
            // 3 pass, while 2 leaves a remainder of 1 and fails.
            return value >= r.lo && value <= r.hi && (value - r.lo) % r.step == 0;
        }
    }
    return true;
}

} // namespace game
