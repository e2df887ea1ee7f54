// Tests of tween timing: duration, delay, direction, reset, looping styles and the finish callbacks.
#include "engine/ui/Tween.h"
#include "engine/core/Engine.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Drives position, alpha, scale and rotation tweens through an engine with a manual clock, so a
// test picks the length of every frame and knows which one should end a tween. Move starts a tween
// on the shared object and adds its finish to one counter; Frames then steps the engine, after
// which the tests read the object's transform, the counter and the tween's own state. Fields set
// after Move still count as long as no frame has run. Most steps are 0.0625, a power of two, so
// elapsed times add up without rounding.
class TweenTest : public ::testing::Test {
  protected:
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};
    UISystem ui{engine};
    GameObject* obj = engine.CreateObject("Card");
    int finished = 0;

    TweenPosition* Move(float duration, Vec3 from, Vec3 to) {
        auto* t = obj->AddComponent<TweenPosition>();
        t->duration = duration;
        t->from = from;
        t->to = to;
        t->onFinished.push_back([this] { ++finished; });
        return t;
    }
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(dt);
        }
    }
};

struct DurationCase {
    float duration;
    double dt;
    int frames; // the frame in which the tween ends
};

class TweenDurationTest : public TweenTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(TweenDurationTest, EndsInTheFrameItsDurationIsReached) {
    const DurationCase c = GetParam();
    Move(c.duration, {0, 150, 0}, {0, -120, 0});
    Frames(c.frames - 1, c.dt);
    EXPECT_EQ(finished, 0);
    EXPECT_GT(obj->localPosition.y, -120);
    Frames(1, c.dt);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(obj->localPosition, (Vec3{0, -120, 0}));
}

// A sixtieth has no exact binary form and 0.6f lies slightly above 0.6, so these rows also guard
// against a tween ending one frame late through rounding.
INSTANTIATE_TEST_SUITE_P(Durations, TweenDurationTest,
                         ::testing::Values(DurationCase{0.5f, 1.0 / 60, 30}, DurationCase{0.6f, 1.0 / 60, 36},
                                           DurationCase{1.0f, 1.0 / 60, 60},
                                           DurationCase{2.0f, 1.0 / 60, 120}, DurationCase{0.25f, 0.1, 3},
                                           DurationCase{0, 1.0 / 60, 1}));

// Four frames use up the 0.25 delay with x still at 0. Two more give 0.125 of 0.5, a quarter of
// the way, so x is 25. The tween ends on the eighth frame after the delay.
TEST_F(TweenTest, DelayHoldsTheStartThenTheDurationRuns) {
    auto* t = Move(0.5f, {0, 0, 0}, {100, 0, 0});
    t->delay = 0.25f;
    Frames(4, 0.0625);
    EXPECT_EQ(obj->localPosition.x, 0);
    Frames(2, 0.0625);
    EXPECT_FLOAT_EQ(obj->localPosition.x, 25);
    Frames(5, 0.0625);
    EXPECT_EQ(finished, 0);
    Frames(1, 0.0625);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(obj->localPosition.x, 100);
}

TEST_F(TweenTest, PlayReverseRunsBackFromWhereItStands) {
    auto* t = Move(0.5f, {0, 0, 0}, {100, 0, 0});
    Frames(4, 0.0625); // half way
    // Turning round at factor 0.5 leaves half the duration to run back, so the end comes after
    // four frames and not eight.
    t->PlayReverse();
    EXPECT_FALSE(t->Forward());
    Frames(3, 0.0625);
    EXPECT_EQ(finished, 0);
    Frames(1, 0.0625);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(obj->localPosition.x, 0);
    EXPECT_FALSE(t->Enabled());

    t->PlayForward(); // a finished tween plays again when asked
    Frames(8, 0.0625);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(obj->localPosition.x, 100);
}

TEST_F(TweenTest, ResetToBeginningGoesToTheStartOfTheDirection) {
    auto* t = Move(0.5f, {0, 0, 0}, {100, 0, 0});
    Frames(3, 0.0625);
    t->ResetToBeginning();
    EXPECT_EQ(t->Factor(), 0);
    // No frame has run since the reset, so the reset itself must write the start value to the
    // object.
    EXPECT_EQ(obj->localPosition.x, 0);
    t->PlayReverse();
    t->ResetToBeginning();
    EXPECT_EQ(t->Factor(), 1);
    EXPECT_EQ(obj->localPosition.x, 100);
    Frames(8, 0.0625);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(obj->localPosition.x, 0);
}

TEST_F(TweenTest, LoopAndPingPongRunOnWithoutFinishing) {
    auto* loop = Move(0.5f, {0, 0, 0}, {100, 0, 0});
    loop->style = Tween::Style::Loop;
    GameObject* other = engine.CreateObject("Other");
    auto* ping = other->AddComponent<TweenPosition>();
    ping->duration = 0.5f;
    ping->to = {100, 0, 0};
    ping->style = Tween::Style::PingPong;
    ping->onFinished.push_back([this] { ++finished; });

    Frames(12, 0.0625); // 1.5 durations
    // Both tweens have run 0.75 over a duration of 0.5. The loop wrapped to 0.5 and still goes
    // forward; the ping-pong turned at 1 and is back at 0.5, going down.
    EXPECT_FLOAT_EQ(loop->Factor(), 0.5f);
    EXPECT_TRUE(loop->Forward());
    EXPECT_FLOAT_EQ(ping->Factor(), 0.5f);
    EXPECT_FALSE(ping->Forward());
    Frames(2, 0.0625);
    EXPECT_FLOAT_EQ(loop->Factor(), 0.75f);
    EXPECT_FLOAT_EQ(ping->Factor(), 0.25f);
    Frames(100, 0.0625);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(loop->Enabled());
    EXPECT_TRUE(ping->Enabled());
}

TEST_F(TweenTest, EveryPropertyEndsExactlyOnItsTargetAndFinishesOnce) {
    // Values for which from + (to - from) * 1 is not to in floating point.
    auto* sprite = obj->AddComponent<Sprite>();
    sprite->color.a = 0.3f;
    auto* fade = TweenAlpha::Begin(obj, 0.5f, 0.1f);
    auto* grow = TweenScale::Begin(obj, 0.5f, {1.4f, 1.4f, 1});
    obj->localScale = {0.3f, 0.3f, 1};
    grow->from = obj->localScale;
    auto* turn = obj->AddComponent<TweenRotation>();
    turn->from = 0.7f;
    turn->to = -0.6f;
    turn->duration = 0.5f;
    auto* move = TweenPosition::Begin(obj, 0.5f, {0.1f, 12.7f, 0});
    move->from = {150, 33.3f, 0};
    int counts[4] = {};
    for (int i = 0; Tween * t : {static_cast<Tween*>(fade), static_cast<Tween*>(grow),
                                 static_cast<Tween*>(turn), static_cast<Tween*>(move)}) {
        t->ease = Tween::Ease::EaseInOut;
        // The index is captured by value because i changes with each pass, so every tween keeps
        // its own counter.
        t->onFinished.push_back([&counts, i] { ++counts[i]; });
        ++i;
    }
    // One second is twice the duration, which leaves room for a wrongly repeated finish to show in
    // the counts.
    Frames(60, 1.0 / 60);
    EXPECT_EQ(sprite->Alpha(), 0.1f);
    EXPECT_EQ(obj->localScale, (Vec3{1.4f, 1.4f, 1}));
    EXPECT_EQ(obj->localRotation, -0.6f);
    EXPECT_EQ(obj->localPosition, (Vec3{0.1f, 12.7f, 0}));
    for (int c : counts) {
        EXPECT_EQ(c, 1);
    }
}

TEST_F(TweenTest, AFinishCallbackMayRestartItsTween) {
    auto* t = Move(0.25f, {0, 0, 0}, {10, 0, 0});
    t->onFinished.push_back([t] {
        if (t->Forward()) {
            t->PlayReverse();
        }
    });
    Frames(4, 0.0625);
    EXPECT_EQ(finished, 1);
    // The restart made inside the callback has to survive the end of the run that called it: the
    // tween must not be switched off afterwards. On the second finish Forward is false, so the
    // callback lets it rest.
    EXPECT_TRUE(t->Enabled());
    Frames(4, 0.0625);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(obj->localPosition.x, 0);
    Frames(8, 0.0625);
    EXPECT_EQ(finished, 2);
}

} // namespace
} // namespace eng
