// The window's away state: the game never stays frozen behind a window the player can see.
#include "engine/sdl/SdlBackend.h"

#include "engine/core/Engine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace eng {
namespace {

// SDL's dummy video driver: a real SdlBackend and window with no display, whose window-system
// notices the test sends itself.
class SdlBackendTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        BackendConfig config;
        config.width = 360;
        config.height = 640;
        config.fontFolder = std::filesystem::path(KLONDIKE_RES_DIR) / "Fonts";
        ASSERT_TRUE(backend.Init(config, engine.Device()));
        window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
    }
    void Notice(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = event;
        SDL_PushEvent(&e);
        ASSERT_TRUE(backend.PumpEvents(engine));
    }
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};
    SdlBackend backend;
    SDL_Window* window = nullptr;
};

// A minimised notice the window system never takes back used to stop the frames for good: a
// start-up that got one stayed on the splash.
TEST_F(SdlBackendTest, AMinimisedNoticeForAWindowStillOnScreenDoesNotStopTheGame) {
    Notice(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_FALSE(backend.IsAway());
}

TEST_F(SdlBackendTest, AWindowThatIsReallyHiddenStaysAwayUntilItIsShownOrExposed) {
    SDL_HideWindow(window);
    ASSERT_TRUE(backend.PumpEvents(engine));
    ASSERT_TRUE(backend.IsAway());
    ASSERT_TRUE(backend.PumpEvents(engine));
    EXPECT_TRUE(backend.IsAway()) << "a hidden window is away until it comes back";
    SDL_ShowWindow(window);
    ASSERT_TRUE(backend.PumpEvents(engine));
    EXPECT_FALSE(backend.IsAway());

    SDL_HideWindow(window);
    ASSERT_TRUE(backend.PumpEvents(engine));
    ASSERT_TRUE(backend.IsAway());
    Notice(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_FALSE(backend.IsAway()) << "only a window on screen is exposed";
}

// A still table sleeps until its next change (a frame's tick while things still move), a hair past it
// so that the frame after sees it due, and never so long that an unannounced change waits.
TEST(StillWaitMsTest, WaitsForTheNextChangeWithinBounds) {
    struct Case {
        int idleFrames;
        std::optional<double> next;
        int ms;
    };
    const Case cases[] = {
        {1, 5.0, 16},     {2, std::nullopt, 16}, {3, std::nullopt, STILL_WAIT_MS}, {3, 0.4, 401},
        {3, 0.4004, 402}, {3, 0.0, 1},           {3, 7.0, STILL_WAIT_MS},          {3, 0.999, STILL_WAIT_MS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StillWaitMs(c.idleFrames, c.next), c.ms) << c.idleFrames << " " << c.next.value_or(-1);
    }
}

// The game's time follows the wall clock over a sleep the loop chose: a clock label counted a second
// for every two and a half on a still table while a wait counted as no more than a stall.
TEST_F(SdlBackendTest, ASleepTheLoopChoseCountsInFullInTheNextFrame) {
    backend.NextFrameDelta();
    backend.Idle(10, 0.3);
    SDL_Delay(300); // in case an event of the window's own cut the wait short
    EXPECT_GE(backend.NextFrameDelta(), 0.29);
    SDL_Delay(300);
    EXPECT_LE(backend.NextFrameDelta(), 0.1) << "a stall the loop did not choose is cut short";
}

} // namespace
} // namespace eng
