// The window's away state: the game never stays frozen behind a window the player can see.
#include "engine/sdl/SdlBackend.h"

#include "engine/core/Engine.h"
#include "engine/sdl/SdlRenderer.h"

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

// A window's surface keeps the last frame, so that a frame begun in an area draws there only; what
// lies outside it stays as it was, and is cut from what is drawn.
TEST_F(SdlBackendTest, AFrameBegunInAnAreaChangesOnlyThatArea) {
    auto& out = static_cast<SdlRenderer&>(backend.GetRenderer());
    ASSERT_TRUE(out.KeepsLastFrame()) << "the dummy driver's window surface keeps its frame";
    auto fill = [&](Color c) {
        float w = static_cast<float>(out.OutputWidth()), h = static_cast<float>(out.OutputHeight());
        Vertex v[4] = {{0, h, 0, 1, c}, {0, 0, 0, 0, c}, {w, 0, 1, 0, c}, {w, h, 1, 1, c}};
        int indices[6] = {0, 1, 2, 0, 2, 3};
        out.DrawTriangles(0, v, 4, indices, 6);
    };
    auto redAt = [&](int x, int y) {
        Uint32 px = 0;
        SDL_Rect at{x, y, 1, 1};
        SDL_RenderReadPixels(out.Raw(), &at, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return static_cast<int>((px >> 16) & 0xFF);
    };
    out.BeginFrame(Color::Rgb(0x000000));
    fill(Color::Rgb(0xc80000));
    out.EndFrame();
    out.BeginFrameIn(Color::Rgb(0x000000), Rect{10, 20, 30, 40});
    fill(Color::Rgb(0x320000));
    Rect elsewhere{100, 200, 10, 10}; // a clip outside the area: nothing of it is drawn
    out.SetClip(&elsewhere);
    fill(Color::Rgb(0x640000));
    out.SetClip(nullptr);
    EXPECT_EQ(redAt(15, 25), 0x32);
    EXPECT_EQ(redAt(39, 59), 0x32);
    EXPECT_EQ(redAt(40, 25), 0xc8) << "right of the area";
    EXPECT_EQ(redAt(15, 60), 0xc8) << "below the area";
    EXPECT_EQ(redAt(105, 205), 0xc8) << "in a clip outside the area";
    out.EndFrame();
    out.BeginFrame(Color::Rgb(0x000000));
    EXPECT_EQ(redAt(105, 205), 0) << "a frame begun whole is cleared whole";
    out.EndFrame();
}

} // namespace
} // namespace eng
