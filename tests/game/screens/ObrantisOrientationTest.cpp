// Tests of the layout orientation functions over every engine orientation.
#include "game/screens/ObrantisOrientation.h"

#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

using O = ObrantisOrientation;

TEST(ObrantisOrientationTest, ToStringNamesTheThreeLayoutsAndNullOtherwise) {
    // 3 is a valid engine orientation but not a layout, so it gives "null" just as -1 does.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "portrait"}, {1, "landscape"}, {2, "auto"}, {3, "null"}, {-1, "null"}};
    for (const auto& [value, name] : cases) {
        EXPECT_EQ(O::ToString(value), name) << value;
    }
}

// Both functions get the same value. Only 3 and 4 give the landscape layout; the rest,
// out-of-range values included, fall back to 0. The screen mapping keeps 1 to 4 and turns the
// others into 0, so 5 gives 0 in both columns.
TEST(ObrantisOrientationTest, ScreenAndDeviceOrientationsMapOntoLayouts) {
    struct Case {
        int value;
        int layout; // ScreentOrientationToMyOrientation
        int screen; // DeviceOrientationToScreenOrientation
    };
    const std::vector<Case> cases = {
        {-1, 0, 0}, {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 1, 3}, {4, 1, 4}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(O::ScreentOrientationToMyOrientation(c.value), c.layout) << c.value;
        EXPECT_EQ(O::DeviceOrientationToScreenOrientation(c.value), c.screen) << c.value;
    }
}

// The values may differ as long as their layouts agree: 1 and 2 are both portrait, while 6 against
// 3 compares layout 0 with 1.
TEST(ObrantisOrientationTest, BothLandscapeSidesAreOneLayout) {
    struct Case {
        int left, right;
        bool same;
    };
    const std::vector<Case> cases = {
        {3, 4, true}, {4, 4, true}, {1, 2, true}, {0, 5, true}, {1, 3, false}, {4, 2, false}, {6, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(O::IsSameLayout(c.left, c.right), c.same) << c.left << " " << c.right;
    }
}

// Needs the engine, unlike the tests above, because CurrentOrientation takes no argument and reads
// the device.
class ObrantisCurrentTest : public GameTest {};

TEST_F(ObrantisCurrentTest, CurrentOrientationFollowsTheScreen) {
    // Zero comes after the landscape cases, so a layout kept from the previous call would show.
    const std::vector<std::pair<int, int>> cases = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {0, 0}};
    for (const auto& [screen, layout] : cases) {
        engine->Device().screenOrientation = screen;
        EXPECT_EQ(O::CurrentOrientation(), layout) << screen;
    }
}

} // namespace
} // namespace game::test
