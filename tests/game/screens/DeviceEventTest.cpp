// Tests of the main screen's device-orientation watcher.
#include "game/screens/DeviceEvent.h"

#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

// Turns the device by writing its orientation field, runs frames, and compares the watcher's
// reports with an expected list. The constructor sets portrait before the component is added, so a
// test that starts in landscape overwrites the field before Init. Init passes a callback that
// appends to the reported list, so order and repeats both show in the comparison.
class DeviceEventTest : public GameTest {
  protected:
    DeviceEventTest() {
        engine->Device().deviceOrientation = eng::ORIENTATION_PORTRAIT;
        obj = engine->CreateObject("UIControl");
        watcher = obj->AddComponent<DeviceEvent>();
    }
    void Init(bool locked = false) {
        watcher->Init([this](int o) { reported.push_back(o); }, locked);
    }
    // The device rests in each orientation for two frames.
    void Turn(std::initializer_list<int> orientations) {
        for (int o : orientations) {
            engine->Device().deviceOrientation = o;
            engine->Frame(0.02);
            engine->Frame(0.02);
        }
    }

    eng::GameObject* obj = nullptr;
    DeviceEvent* watcher = nullptr;
    std::vector<int> reported;
};

TEST_F(DeviceEventTest, OnlyTurnsToANewLandscapeSideAreReported) {
    Init();
    // The first 3 is reported. The later returns to 3 are not, because no other landscape side
    // came between; 4 is new, and the last 4, after portrait, repeats it.
    Turn({3, 1, 3, 0, 5, 6, 2, 3, 4, 1, 4});
    EXPECT_EQ(reported, (std::vector<int>{3, 4}));
    EXPECT_EQ(watcher->orientation, 4);
}

TEST_F(DeviceEventTest, StartingInLandscapeTakesThatSideAsAlreadyKnown) {
    engine->Device().deviceOrientation = 3;
    Init();
    Turn({3, 4});
    EXPECT_EQ(reported, (std::vector<int>{4}));
}

TEST_F(DeviceEventTest, NothingIsReportedWhileLockedAndTheTurnShowsOnceUnlocked) {
    Init(true);
    Turn({3});
    EXPECT_TRUE(reported.empty());
    watcher->SetLocked(false);
    // The device still rests in 3, so a frame without a new turn is enough for the report.
    engine->Frame(0.02);
    EXPECT_EQ(reported, (std::vector<int>{3}));
}

TEST_F(DeviceEventTest, ASecondInitReportsEachTurnOnceToTheNewCallback) {
    Init();
    std::vector<int> second;
    watcher->Init([&second](int o) { second.push_back(o); }, false);
    Turn({3});
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(second, (std::vector<int>{3}));
}

TEST_F(DeviceEventTest, WatchingStopsWhenDestroyed) {
    Init();
    engine->Destroy(obj);
    engine->Frame(0.02);
    Turn({3});
    EXPECT_TRUE(reported.empty());
}

} // namespace
} // namespace game::test
