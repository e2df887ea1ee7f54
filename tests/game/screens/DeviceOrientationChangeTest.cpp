// Tests of the resolution and orientation watcher and its growing wait.
#include "game/screens/DeviceOrientationChange.h"

#include "engine/core/Backend.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

class DeviceOrientationChangeTest : public GameTest {
  protected:
    DeviceOrientationChangeTest() {
        eng::ApplyScreenSize(engine->Device(), 720, 1280);
        watcher = engine->CreateObject("Watcher")->AddComponent<DeviceOrientationChange>();
        watcher->OnResolutionChange.push_back([this] { ++resolutionChanges; });
        watcher->OnOrientationChange.push_back([this] { ++orientationChanges; });
        engine->Frame(FRAME);
    }
    // Frames for the given seconds: long enough for the watcher to look again (it waits under 0.5 s).
    void Frames(double seconds) {
        for (double t = 0; t < seconds; t += FRAME) {
            engine->Frame(FRAME);
        }
    }

    static constexpr double FRAME = 0.02;
    DeviceOrientationChange* watcher = nullptr;
    int resolutionChanges = 0;
    int orientationChanges = 0;
};

TEST_F(DeviceOrientationChangeTest, SizeChangesAndLandscapeTurnsAreRaisedAndEachTurnLengthensTheWait) {
    EXPECT_EQ(DeviceOrientationChange::orientation, eng::ORIENTATION_PORTRAIT);
    EXPECT_FLOAT_EQ(DeviceOrientationChange::CheckDelay, 0.15f);
    Frames(0.5);
    EXPECT_EQ(resolutionChanges, 0);
    EXPECT_EQ(orientationChanges, 0);

    // Turned to landscape: the new size at once, the turn one frame later.
    eng::ApplyScreenSize(engine->Device(), 1280, 720);
    Frames(0.5);
    EXPECT_EQ(resolutionChanges, 1);
    EXPECT_EQ(orientationChanges, 1);
    EXPECT_EQ(DeviceOrientationChange::orientation, eng::ORIENTATION_LANDSCAPE_LEFT);
    EXPECT_EQ(watcher->resolution_x, 1280);
    EXPECT_EQ(watcher->resolution_y, 720);
    EXPECT_FLOAT_EQ(DeviceOrientationChange::CheckDelay, 0.25f);

    // Back to portrait: a new size, but portrait is no turn to report.
    eng::ApplyScreenSize(engine->Device(), 720, 1280);
    Frames(0.5);
    EXPECT_EQ(resolutionChanges, 2);
    EXPECT_EQ(orientationChanges, 1);
    EXPECT_FLOAT_EQ(DeviceOrientationChange::CheckDelay, 0.25f);

    // The other landscape side without a size change.
    engine->Device().deviceOrientation = eng::ORIENTATION_LANDSCAPE_RIGHT;
    Frames(0.5);
    EXPECT_EQ(resolutionChanges, 2);
    EXPECT_EQ(orientationChanges, 2);
    EXPECT_EQ(DeviceOrientationChange::orientation, eng::ORIENTATION_LANDSCAPE_RIGHT);
    EXPECT_FLOAT_EQ(DeviceOrientationChange::CheckDelay, 0.35f);
}

TEST_F(DeviceOrientationChangeTest, ATurnUndoneBeforeTheCheckFrameIsNotRaisedButStillLengthensTheWait) {
    // The size listener tells in which frame the look happened; the check it started waits a frame.
    bool looked = false;
    watcher->OnResolutionChange.push_back([&looked] { looked = true; });
    eng::ApplyScreenSize(engine->Device(), 1280, 720);
    for (int i = 0; i < 50 && !looked; ++i) {
        engine->Frame(FRAME);
    }
    ASSERT_TRUE(looked);
    engine->Device().deviceOrientation = eng::ORIENTATION_PORTRAIT;
    Frames(0.5);

    EXPECT_EQ(orientationChanges, 0);
    EXPECT_EQ(DeviceOrientationChange::orientation, eng::ORIENTATION_PORTRAIT);
    EXPECT_FLOAT_EQ(DeviceOrientationChange::CheckDelay, 0.25f);
}

TEST_F(DeviceOrientationChangeTest, NothingIsRaisedWhileLocked) {
    watcher->lockOrientation = true;
    eng::ApplyScreenSize(engine->Device(), 1280, 720);
    Frames(0.5);
    EXPECT_EQ(resolutionChanges, 0);
    EXPECT_EQ(orientationChanges, 0);

    watcher->lockOrientation = false;
    Frames(0.5);
    EXPECT_EQ(resolutionChanges, 1);
    EXPECT_EQ(orientationChanges, 1);
}

} // namespace
} // namespace game::test
