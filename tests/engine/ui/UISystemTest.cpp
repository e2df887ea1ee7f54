// Tests of hit testing and touch dispatch (depth, panels, clipping, taps, drags, drag routing), and of
// the still layers drawn once into a kept picture.
#include "engine/ui/UISystem.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <string>
#include <vector>

namespace eng {
namespace {

using Trace = std::vector<std::string>;

// Feeds pointer events and draw requests to the UI system and compares what comes out as lists of
// short strings. For touches, Pointer queues an event in root units, engine.Frame dispatches what
// is queued, and a recorder on the touched object appends each call to the fixture's log, which
// Take empties. Hit tests skip the queue and ask the UI system directly. For drawing, a fake
// renderer notes the calls of one Draw, and its switches decide what it claims to support. The
// drawing tables are sequences: each row depends on what the rows before it left behind.
class TouchRecorder : public Component, public TouchHandler {
  public:
    explicit TouchRecorder(Trace& log) : log(log) {}
    void OnPress(bool pressed) override { log.push_back(pressed ? "press" : "release"); }
    void OnClick() override { log.push_back("click"); }
    void OnDragStart() override { log.push_back("dragstart"); }
    void OnDrag(float dx, float dy) override {
        // Rounding to whole units hides the small float error of the trip from root units to
        // pixels and back, so the strings compare exactly.
        log.push_back("drag " + std::to_string(std::lround(dx)) + " " + std::to_string(std::lround(dy)));
    }
    void OnDragEnd() override { log.push_back("dragend"); }

  private:
    Trace& log;
};

// A 720 x 1280 screen with a 720 x 1280 design: one design unit is one pixel.
class UISystemTest : public ::testing::Test {
  protected:
    // Declared before the engine and so destroyed after it: the recorders hold a reference to this
    // log and live on the engine's objects.
    Trace log;
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};
    UISystem ui{engine};
    GameObject* rootObj = engine.CreateObject("UIRoot");
    UIRoot* root = rootObj->AddComponent<UIRoot>();

    Sprite* Box(GameObject* parent, const char* name, Vec2 at, float w, float h, int depth = 0,
                bool touchable = true) {
        GameObject* g = parent->CreateChild(name);
        g->localPosition = {at.x, at.y, 0};
        auto* s = g->AddComponent<Sprite>();
        s->SetSize(w, h);
        s->depth = depth;
        s->touchable = touchable;
        return s;
    }
    Panel* MakePanel(GameObject* parent, const char* name, int depth) {
        auto* p = parent->CreateChild(name)->AddComponent<Panel>();
        p->depth = depth;
        return p;
    }
    // HitTest takes screen pixels, so the point is converted from root units first. A miss gives
    // "-", which lets the tables list misses beside names.
    std::string HitAt(float x, float y) {
        Vec2 px = root->RootToScreen({x, y});
        Widget* w = ui.HitTest(px.x, px.y);
        return w ? w->gameObject->name : "-";
    }
    // Only queues the event; nothing reaches a handler until the next engine.Frame. Several events
    // may be queued for one frame.
    void Pointer(PointerPhase phase, float x, float y) {
        Vec2 px = root->RootToScreen({x, y});
        engine.QueuePointer({phase, 0, px.x, px.y});
    }
    // Swapping the log out leaves it empty, so each expectation covers only the calls since the
    // previous Take.
    Trace Take() {
        Trace out;
        out.swap(log);
        return out;
    }
};

TEST_F(UISystemTest, HitTestFindsTheTopmostTouchableWidget) {
    Box(rootObj, "High", {50, 0}, 100, 100, 5);
    Box(rootObj, "Low", {0, 0}, 200, 200, 0);
    Box(rootObj, "Cover", {0, 0}, 720, 1280, 10, false); // drawn on top but takes no touches
    Box(rootObj, "LaterTwin", {-60, 0}, 40, 40, 0);      // same depth as Low, later in the tree
    // This box and the disabled one share a spot and have a high depth, so the single query at (0,
    // -500) would name either of them if it were wrongly found.
    Box(rootObj, "Hidden", {0, -500}, 100, 100, 50)->gameObject->SetActive(false);
    Box(rootObj, "Disabled", {0, -500}, 100, 100, 50)->SetEnabled(false);

    // Panels order their groups before the widgets' own depths count.
    Panel* front = MakePanel(rootObj, "Front", 1);
    Panel* back = MakePanel(rootObj, "Back", 0);
    // Depth 100 in the back panel must still lose to depth 0 in the front one, as the panels'
    // depths are compared first.
    Box(back->gameObject, "DeepInBack", {0, 300}, 100, 100, 100);
    Box(front->gameObject, "ShallowInFront", {0, 300}, 100, 100, 0);

    // A clipping panel hides its widget's part outside the clip, and touches fall through there.
    Box(rootObj, "Under", {0, -300}, 400, 100, -1);
    Panel* clip = MakePanel(rootObj, "Clip", 2);
    clip->gameObject->localPosition = {0, -300, 0};
    clip->clipping = true;
    // The rectangle is relative to the panel, so it covers x from -50 to 50 around (0, -300). The
    // point (120, -300) lies inside the 300 wide widget but outside the clip, and so reaches
    // Under.
    clip->clipRect = {-50, -50, 100, 100};
    Box(clip->gameObject, "Clipped", {0, 0}, 300, 100);

    struct Case {
        float x, y;
        const char* expected;
    } cases[] = {
        {60, 0, "High"},      {-20, 0, "Low"},      {-60, 0, "LaterTwin"},
        {0, 500, "-"},        {0, -500, "-"},       {0, 300, "ShallowInFront"},
        {0, -300, "Clipped"}, {120, -300, "Under"}, {-199, -330, "Under"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitAt(c.x, c.y), c.expected) << "at " << c.x << ", " << c.y;
    }
}

TEST_F(UISystemTest, TapsPressesAndReleases) {
    auto* box = Box(rootObj, "Box", {0, 0}, 200, 200);
    box->gameObject->AddComponent<TouchRecorder>(log);

    // Down and up fall in the same frame, and both must still be delivered, in order, with the
    // click after the release.
    Pointer(PointerPhase::Down, 10, 10);
    Pointer(PointerPhase::Up, 10, 10);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Take(), (Trace{"press", "release", "click"}));

    Pointer(PointerPhase::Down, 10, 10);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Take(), (Trace{"press"}));
    Pointer(PointerPhase::Up, 300, 10); // released away from the box: no tap
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Take(), (Trace{"release"}));

    Pointer(PointerPhase::Down, 10, 10);
    // A cancelled touch still releases what it pressed, so the handler isn't left in its pressed
    // state, but it gives no click even though the pointer is over the box.
    Pointer(PointerPhase::Cancel, 10, 10);
    Pointer(PointerPhase::Down, 500, 500); // on nothing
    Pointer(PointerPhase::Up, 500, 500);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Take(), (Trace{"press", "release"}));
}

// Each delta is measured from the previous pointer position, the first from the press: (0, 30) to
// (10, 20) gives 10 -10, and on to (400, -100) gives 390 -120. Two moves queued for one frame are
// reported separately. The end of the drag comes before the release, and no click follows.
TEST_F(UISystemTest, DragsReportStartDeltasWithYUpAndEnd) {
    auto* box = Box(rootObj, "Box", {0, 0}, 200, 200);
    box->gameObject->AddComponent<TouchRecorder>(log);
    Pointer(PointerPhase::Down, 0, 0);
    engine.Frame(1.0 / 60);
    Pointer(PointerPhase::Move, 0, 30); // up the screen
    engine.Frame(1.0 / 60);
    Pointer(PointerPhase::Move, 10, 20);
    Pointer(PointerPhase::Move, 400, -100); // off the box: the drag goes on
    engine.Frame(1.0 / 60);
    Pointer(PointerPhase::Up, 400, -100);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Take(), (Trace{"press", "dragstart", "drag 0 30", "drag 10 -10", "drag 390 -120", "dragend",
                             "release"}));
}

TEST_F(UISystemTest, MovesBelowTheThresholdStillTap) {
    auto* box = Box(rootObj, "Box", {0, 0}, 200, 200);
    box->gameObject->AddComponent<TouchRecorder>(log);
    // The threshold is in pixels, and here one pixel is one root unit, so the distances below
    // compare with 8 directly.
    ui.dragThresholdPixels = 8;
    struct Case {
        float distance;
        Trace expected;
    } cases[] = {
        {0, {"press", "release", "click"}},
        {5, {"press", "release", "click"}},
        {7.5f, {"press", "release", "click"}},
        {8.5f, {"press", "dragstart", "drag 5 -7", "dragend", "release"}},
        {10, {"press", "dragstart", "drag 6 -8", "dragend", "release"}},
    };
    // A move of 7.5 stays a tap and 8.5 becomes a drag. The first delta carries the whole distance
    // from the press, not just the part beyond the threshold: 8.5 gives (5.1, -6.8), rounded to
    // "drag 5 -7".
    for (const Case& c : cases) {
        // Along a 3-4-5 direction, down and to the right.
        float dx = c.distance * 0.6f, dy = -c.distance * 0.8f;
        Pointer(PointerPhase::Down, 0, 0);
        Pointer(PointerPhase::Move, dx, dy);
        Pointer(PointerPhase::Up, dx, dy);
        engine.Frame(1.0 / 60);
        EXPECT_EQ(Take(), c.expected) << "moved " << c.distance;
    }
}

TEST_F(UISystemTest, ADragStartingOnAButtonScrollsTheScrollViewAboveIt) {
    auto* view = rootObj->CreateChild("List")->AddComponent<ScrollView>();
    view->clipRect = {-300, -400, 600, 800};
    view->clipping = true;
    GameObject* content = view->gameObject->CreateChild("Content");
    for (int i = 0; i < 20; ++i) {
        // The rows run from y 400 at the top edge down to -1980, far taller than the 800 high
        // view, so the drag of 200 below stays within the scrolling range.
        Box(content, "Row", {0, 350.0f - i * 120}, 600, 100);
    }
    // Depth 1 puts the plate above the row it overlaps, so the press lands on the button and not
    // on the row.
    auto* plate = Box(content, "ButtonPlate", {0, 0}, 300, 80, 1);
    auto* button = plate->gameObject->AddComponent<Button>();
    int clicks = 0;
    button->onClick.push_back([&clicks] { ++clicks; });

    // A tap on the button still clicks it, and the press shrinks it only while held.
    Pointer(PointerPhase::Down, 0, 0);
    engine.Frame(1.0 / 60);
    EXPECT_LT(plate->gameObject->localScale.x, 1);
    Pointer(PointerPhase::Up, 0, 0);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(plate->gameObject->localScale.x, 1);

    // Taken after the tap, so the difference measured below comes from the drag alone.
    float startY = content->localPosition.y;
    Pointer(PointerPhase::Down, 0, 0);
    engine.Frame(1.0 / 60);
    for (int i = 1; i <= 5; ++i) {
        Pointer(PointerPhase::Move, 0, 40.0f * i);
        engine.Frame(1.0 / 60);
    }
    // Five moves of 40 add up to 200, and the content must follow the finger one to one, with
    // nothing lost at the start of the drag.
    EXPECT_NEAR(content->localPosition.y - startY, 200, 0.01f);
    Pointer(PointerPhase::Up, 0, 200);
    engine.Frame(1.0 / 60);
    // The count is still the one from the tap: a touch that turned into a scroll must not click
    // the button it began on, and the button must also return to full size.
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(plate->gameObject->localScale.x, 1);
}

TEST_F(UISystemTest, DestroyingThePressedObjectEndsTheTouchQuietly) {
    GameObject* layer = rootObj->CreateChild("Layer");
    Box(layer, "Box", {0, 0}, 200, 200)->gameObject->AddComponent<TouchRecorder>(log);
    Pointer(PointerPhase::Down, 0, 0);
    engine.Frame(1.0 / 60);
    engine.Destroy(layer);
    // This frame runs with the touch still down and its object destroyed. The later move and
    // release must then find no handler, so the log holds the press alone, without a release or a
    // drag.
    engine.Frame(1.0 / 60);
    Pointer(PointerPhase::Move, 0, 100);
    Pointer(PointerPhase::Up, 0, 100);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Take(), (Trace{"press"}));
}

} // namespace
} // namespace eng

namespace eng {
namespace {

// Records what the UI asks of a renderer that can keep a picture of the lower layers.
class LayerRecorder final : public Renderer {
  public:
    // Switches for the tests: keeps answers KeepsBase, takesBase decides whether BeginBase
    // succeeds, and keepsFrame answers KeepsLastFrame. With keepsFrame off, as it starts, partial
    // redraws stay out of the way.
    bool keeps = true, takesBase = true, keepsFrame = false;
    Trace calls;
    TextureInfo LoadTexture(const std::filesystem::path&) override { return {}; }
    TextureInfo RenderText(const TextRequest&) override { return {}; }
    void ReleaseTexture(TextureId) override {}
    int OutputWidth() const override { return 720; }
    int OutputHeight() const override { return 1280; }
    // Clearing here means that after a Draw the list holds that frame's calls only.
    void BeginFrame(Color) override { calls.clear(); }
    void SetClip(const Rect*) override {}
    void DrawTriangles(TextureId texture, const Vertex*, int, const int*, int) override {
        // Only the texture is noted. Each layer has its own texture, so the order of these entries
        // is the drawing order of the layers.
        calls.push_back("t" + std::to_string(texture));
    }
    void EndFrame() override {}
    void RequestCapture(const std::filesystem::path&) override {}
    std::string TakeCaptureError() override { return {}; }
    bool KeepsBase() const override { return keeps; }
    bool BeginBase() override {
        calls.push_back(takesBase ? "begin" : "refused");
        return takesBase;
    }
    void EndBase() override { calls.push_back("end"); }
    void DrawBase() override { calls.push_back("base"); }
    bool KeepsLastFrame() const override { return keepsFrame; }
    // Replaces the list as BeginFrame does, but puts the redrawn area first, so a partial frame
    // can be told from a whole one.
    void BeginFrameIn(Color, const Rect& a) override {
        calls = {"in " + std::to_string(std::lround(a.x)) + " " + std::to_string(std::lround(a.y)) + " " +
                 std::to_string(std::lround(a.width)) + " " + std::to_string(std::lround(a.height))};
    }
};

TEST_F(UISystemTest, LayersThatStandStillAreDrawnOnceIntoTheKeptPicture) {
    // Three layers of three textures, bottom to top.
    GameObject* layers[3];
    for (int k = 0; k < 3; ++k) {
        layers[k] = rootObj->CreateChild("L" + std::to_string(k));
        auto* t = layers[k]->AddComponent<UITexture>();
        t->SetSize(100, 100);
        t->depth = k;
        t->SetTextureInfo({static_cast<TextureId>(k + 1), 4, 4});
    }
    // The rows run in order on one UI system. A layer must stand still for two frames before it is
    // kept, and only an unbroken run from the bottom counts: when layer 1 moves, layer 0 is kept
    // alone, since layer 2 lies above the moving one. When layer 0 moves, there is nothing to
    // keep. A refused picture must fall back to drawing every layer directly, and the next frame
    // tries again.
    struct Frame {
        const char* what;
        int moves; // the layer that moves before the frame
        bool keeps, takesBase;
        Trace calls;
    } frames[] = {
        {"the first frame draws all", 2, true, true, {"t1", "t2", "t3"}},
        {"still for one frame only", 2, true, true, {"t1", "t2", "t3"}},
        {"still for two: kept", 2, true, true, {"begin", "t1", "t2", "end", "t3"}},
        {"then started from", 2, true, true, {"base", "t3"}},
        {"a renderer that cannot keep one", 2, false, true, {"t1", "t2", "t3"}},
        {"able again, still for one frame", 2, true, true, {"t1", "t2", "t3"}},
        {"but refusing", 2, true, false, {"refused", "t1", "t2", "t3"}},
        {"kept once more", 2, true, true, {"begin", "t1", "t2", "end", "t3"}},
        {"a kept layer moves: what stood still is kept", 1, true, true, {"begin", "t1", "end", "t2", "t3"}},
        {"the bottom moves: nothing stood still", 0, true, true, {"t1", "t2", "t3"}},
    };
    LayerRecorder out;
    for (const Frame& f : frames) {
        out.keeps = f.keeps;
        out.takesBase = f.takesBase;
        layers[f.moves]->localPosition.x += 10;
        ASSERT_TRUE(ui.Draw(out)) << f.what;
        EXPECT_EQ(out.calls, f.calls) << f.what;
    }
}

// On an output that keeps its last frame, a frame that changes in one place is drawn there only: the
// place the changed layer left and the one it took, a pixel more around. What changes over most of
// the output, or adds or drops a layer, is drawn whole.
TEST_F(UISystemTest, AFrameThatChangesInOnePlaceIsDrawnThereOnly) {
    GameObject* layers[2];
    for (int k = 0; k < 2; ++k) {
        layers[k] = rootObj->CreateChild("L" + std::to_string(k));
        auto* t = layers[k]->AddComponent<UITexture>();
        t->SetSize(100, 100); // pixels 310 to 410 across, 590 to 690 down
        t->depth = k;
        t->SetTextureInfo({static_cast<TextureId>(k + 1), 4, 4});
    }
    // Moving the top layer from 310-410 to 320-420 makes the changed span 310 to 420; a pixel on
    // each side gives x 309 and width 112. Moving the bottom one down by 5 gives 590 to 695, so y
    // 589 and height 107. Both layers are drawn each time because both reach into the area. At 700
    // x 1200 the change covers about nine tenths of the output, so the whole frame is drawn.
    struct Frame {
        const char* what;
        std::function<void()> change;
        bool keepsFrame;
        Trace calls;
    } frames[] = {
        {"the first frame is drawn whole", [] {}, true, {"t1", "t2"}},
        {"the top moves right",
         [&] { layers[1]->localPosition.x += 10; },
         true,
         {"in 309 589 112 102", "t1", "t2"}},
        {"the bottom moves down",
         [&] { layers[0]->localPosition.y -= 5; },
         true,
         {"in 309 589 102 107", "t1", "t2"}},
        {"an output that does not keep it", [&] { layers[1]->localPosition.x += 10; }, false, {"t1", "t2"}},
        {"a change over most of the output",
         [&] { layers[1]->GetComponent<UITexture>()->SetSize(700, 1200); },
         true,
         {"t1", "t2"}},
        {"a layer gone", [&] { layers[1]->SetActive(false); }, true, {"t1"}},
    };
    LayerRecorder out;
    // Turns off the kept picture of lower layers, so the calls show only the choice between a
    // partial and a whole frame.
    out.keeps = false;
    for (const Frame& f : frames) {
        out.keepsFrame = f.keepsFrame;
        f.change();
        ASSERT_TRUE(ui.Draw(out)) << f.what;
        EXPECT_EQ(out.calls, f.calls) << f.what;
    }
    out.keepsFrame = true;
    // Nothing has changed since the last row and the output keeps its frame, so only the second
    // argument can ask for this whole drawing.
    ASSERT_TRUE(ui.Draw(out, true));
    EXPECT_EQ(out.calls, (Trace{"t1"})) << "a frame asked for (the window uncovered) is drawn whole";
}

} // namespace
} // namespace eng
