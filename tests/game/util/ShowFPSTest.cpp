// Tests of the frame-rate readout against the manual clock.
#include "game/util/ShowFPS.h"

#include "engine/ui/Sprite.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

class ShowFPSTest : public GameTest {
  protected:
    // One frame that takes ms of real time.
    void Frame(int ms) {
        clock->AdvanceMilliseconds(ms);
        engine->Frame(ms / 1000.0);
    }
};

TEST_F(ShowFPSTest, FramesOverSecondsOfEachIntervalWithTheCountRestarted) {
    eng::GameObject* obj = engine->CreateObject("FPS");
    ShowFPS* fps = obj->AddComponent<ShowFPS>();
    auto* label = obj->Find("FPS")->GetComponent<eng::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fontSize, 60);
    EXPECT_EQ(label->color, eng::Color::Rgb(0xffff00));

    // Started at 0.2 s; frames at 0.2, 0.4, 0.6 stay within the half second, the one at 0.8 ends it.
    for (int i = 0; i < 3; ++i) {
        Frame(200);
    }
    EXPECT_EQ(fps->f_Fps, 0);
    Frame(200);
    EXPECT_NEAR(fps->f_Fps, 4 / 0.6, 1e-3);
    EXPECT_EQ(fps->i_Frames, 0);
    EXPECT_EQ(label->Text(), "FPS:6.67");

    // Eleven frames of 50 ms: the eleventh passes 0.5 s since 0.8.
    for (int i = 0; i < 10; ++i) {
        Frame(50);
    }
    EXPECT_NEAR(fps->f_Fps, 4 / 0.6, 1e-3);
    Frame(50);
    EXPECT_NEAR(fps->f_Fps, 20, 1e-3);
    EXPECT_EQ(label->Text(), "FPS:20.00");
}

} // namespace
} // namespace game::test
