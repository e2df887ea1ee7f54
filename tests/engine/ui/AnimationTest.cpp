// Tests of clip playback: keyed tracks, events once each, the end event, looping and chaining.
#include "engine/ui/Animation.h"
#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

using Trace = std::vector<std::string>;

// The tests drive time only through engine.Frame, so each result depends on the given steps and
// not on the real clock.
class AnimationTest : public ::testing::Test {
  protected:
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};
    UISystem ui{engine};
    GameObject* obj = engine.CreateObject("Crown");
    GameObject* inner = obj->CreateChild("Inner");
    Animation* anim = obj->AddComponent<Animation>();
    Trace events;

    void SetUp() override {
        // Records each event as "clip:event", so one list shows both the order and any repeats;
        // the end of a clip arrives here as "end".
        anim->onEvent = [this](const std::string& clip, const std::string& ev) {
            events.push_back(clip + ":" + ev);
        };
    }
    static AnimationClip Clip(std::string name, float length, bool loop = false) {
        AnimationClip c;
        c.name = std::move(name);
        c.length = length;
        c.loop = loop;
        return c;
    }
    int FramesUntilStopped(double dt, int limit = 1000) {
        int n = 0;
        // The limit keeps a clip that never stops, such as a looping one, from hanging the test;
        // the count returned is then the limit.
        while (anim->IsPlaying() && n < limit) {
            engine.Frame(dt);
            ++n;
        }
        return n;
    }
};

TEST_F(AnimationTest, EventsFireOnceInOrderAndTheClipEndsOnItsLastKey) {
    AnimationClip c = Clip("pop", 0.5f);
    c.tracks.push_back({"Inner", AnimationTrack::Property::Position, {{0, {0, 0, 0}}, {0.5f, {100, 50, 0}}}});
    c.tracks.push_back(
        {"", AnimationTrack::Property::Scale, {{0, {1, 1, 1}}, {0.25f, {2, 2, 1}}, {0.5f, {1, 1, 1}}}});
    c.events = {{0.3f, "b"}, {0.1f, "a"}, {0.5f, "last"}};
    // The events are listed out of order on purpose of the trace below, and sorted by time before
    // the clip is added: a at 0.1, b at 0.3, last at 0.5.
    std::sort(c.events.begin(), c.events.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
    anim->AddClip(c);
    ASSERT_TRUE(anim->Play("pop"));
    EXPECT_TRUE(anim->IsPlaying("pop"));

    engine.Frame(0.125);
    engine.Frame(0.125);
    // Two steps of 0.125 reach 0.25: past a, short of b. The position is halfway to 100, and the
    // scale is on its middle key.
    EXPECT_EQ(events, (Trace{"pop:a"}));
    EXPECT_FLOAT_EQ(inner->localPosition.x, 50);
    EXPECT_FLOAT_EQ(obj->localScale.x, 2);
    EXPECT_EQ(FramesUntilStopped(0.125), 2);
    // An event at exactly the clip's length still fires, and before the end event.
    EXPECT_EQ(events, (Trace{"pop:a", "pop:b", "pop:last", "pop:end"}));
    EXPECT_EQ(inner->localPosition, (Vec3{100, 50, 0}));
    EXPECT_EQ(obj->localScale, (Vec3{1, 1, 1}));
    engine.Frame(0.125);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_FALSE(anim->Play("missing"));
}

TEST_F(AnimationTest, TheEndEventComesInTheFrameTheLengthIsReached) {
    // A sixtieth has no exact binary form, so the summed time may fall just short of the length;
    // the end must still come in frame 30, not 31.
    for (auto [length, frames] : {std::pair{0.5f, 30}, {1.0f, 60}, {2.0f, 120}}) {
        // The name is reused with a new length each round, so the later clip has to replace the
        // earlier one for the frame counts to match.
        anim->AddClip(Clip("c", length));
        anim->Play("c");
        events.clear();
        EXPECT_EQ(FramesUntilStopped(1.0 / 60), frames) << length;
        EXPECT_EQ(events, (Trace{"c:end"}));
    }
}

TEST_F(AnimationTest, ALoopingClipRaisesItsEventsEveryRound) {
    AnimationClip c = Clip("spin", 0.25f, true);
    c.events = {{0.1f, "tick"}};
    anim->AddClip(c);
    anim->Play("spin");
    // Sixty frames make one second, which is four rounds of 0.25, each with one tick and one end.
    for (int i = 0; i < 60; ++i) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(events, (Trace{"spin:tick", "spin:end", "spin:tick", "spin:end", "spin:tick", "spin:end",
                             "spin:tick", "spin:end"}));
    EXPECT_TRUE(anim->IsPlaying("spin"));
}

TEST_F(AnimationTest, AnEndHandlerMayPlayTheNextClip) {
    anim->AddClip(Clip("in", 0.25f));
    anim->AddClip(Clip("idle", 1.0f, true));
    // This replaces the handler from SetUp, so it has to record the events itself.
    anim->onEvent = [this](const std::string& clip, const std::string& ev) {
        events.push_back(clip + ":" + ev);
        if (clip == "in" && ev == "end") {
            anim->Play("idle");
        }
    };
    anim->Play("in");
    // "in" ends in the second frame; the third shows that "idle" goes on and that the end is not
    // raised again.
    for (int i = 0; i < 3; ++i) {
        engine.Frame(0.125);
    }
    EXPECT_EQ(events, (Trace{"in:end"}));
    EXPECT_TRUE(anim->IsPlaying("idle"));
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
}

} // namespace
} // namespace eng
