// Tests of the UI root's fit to the screen, its pixel conversions, and anchored widget edges.
#include "engine/ui/Widget.h"
#include "engine/core/Engine.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace eng {
namespace {

// Checks the geometry of the UI root and its widgets by setting a screen size, letting the layout
// update and reading sizes and positions back. Screen writes the size to the device and refits the
// root, which sets the active area, the root's scale and both pixel conversions. Anchored widgets
// are then placed from the edges of their target, either one at a time or through the UI system.
// Anchors do not follow a new screen size until they are updated again, so that call comes after
// Screen.
class WidgetTest : public ::testing::Test {
  protected:
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};
    GameObject* rootObj = engine.CreateObject("UIRoot");
    UIRoot* root = rootObj->AddComponent<UIRoot>();

    void Screen(int w, int h) {
        engine.Device().screenWidth = w;
        engine.Device().screenHeight = h;
        root->Refit();
    }
};

// The active size is the visible area in design units. On the axis that limits the fit it equals
// the design size; on the other it is at least as large.
struct FitCase {
    float designW, designH;
    int screenW, screenH;
    float activeW, activeH;
};

class UIRootFitTest : public WidgetTest, public ::testing::WithParamInterface<FitCase> {};

// The smaller of the two screen-to-design ratios sets the scale. A 720 x 1280 design on 1080 x
// 2400 has ratios 1.5 and 1.875, so 1.5 is used and the active area is 720 x 1600.
TEST_P(UIRootFitTest, TheWholeDesignFitsAndTheOtherAxisGrows) {
    const FitCase c = GetParam();
    root->SetDesignSize(c.designW, c.designH);
    Screen(c.screenW, c.screenH);
    EXPECT_NEAR(root->ActiveWidth(), c.activeW, 0.05f);
    EXPECT_NEAR(root->ActiveHeight(), c.activeH, 0.05f);
    // The active height spans two world units whatever the screen, which is why the scale depends
    // on the height alone.
    EXPECT_FLOAT_EQ(rootObj->localScale.x, 2.0f / root->ActiveHeight());

    // The design's corners land on the screen, and the design touches two opposite edges.
    Vec2 topLeft = root->RootToScreen({-c.designW / 2, c.designH / 2});
    Vec2 bottomRight = root->RootToScreen({c.designW / 2, -c.designH / 2});
    EXPECT_GE(topLeft.x, -0.01f);
    EXPECT_GE(topLeft.y, -0.01f);
    EXPECT_LE(bottomRight.x, c.screenW + 0.01f);
    EXPECT_LE(bottomRight.y, c.screenH + 0.01f);
    // With 720 x 1280 on 1080 x 2400 the design covers x 0 to 1080 and y 240 to 2160, so it fills
    // the width only. When the shapes match, both are true.
    bool fillsWidth = std::abs(bottomRight.x - topLeft.x - c.screenW) < 0.5f;
    bool fillsHeight = std::abs(bottomRight.y - topLeft.y - c.screenH) < 0.5f;
    EXPECT_TRUE(fillsWidth || fillsHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, UIRootFitTest,
    ::testing::Values(FitCase{720, 1280, 720, 1280, 720, 1280}, FitCase{720, 1280, 1080, 1920, 720, 1280},
                      FitCase{720, 1280, 1080, 2400, 720, 1600}, FitCase{720, 1280, 1536, 2048, 960, 1280},
                      FitCase{720, 1280, 1920, 1080, 2275.56f, 1280},
                      FitCase{1280, 720, 1920, 1080, 1280, 720}, FitCase{1280, 720, 2400, 1080, 1600, 720},
                      FitCase{1280, 720, 2048, 1536, 1280, 960},
                      FitCase{1280, 720, 1080, 1920, 1280, 2275.56f}));

TEST_F(WidgetTest, ScreenAndRootPointsRoundTrip) {
    for (auto [w, h] : {std::pair{720, 1280}, {1080, 2400}, {2048, 1536}, {1920, 1080}}) {
        Screen(w, h);
        Vec2 centre = root->RootToScreen({0, 0});
        EXPECT_NEAR(centre.x, w / 2.0f, 1e-3f);
        EXPECT_NEAR(centre.y, h / 2.0f, 1e-3f);
        // y grows upward in the root and downward on the screen.
        Vec2 corner = root->RootToScreen({-root->ActiveWidth() / 2, root->ActiveHeight() / 2});
        EXPECT_NEAR(corner.x, 0, 0.01f);
        EXPECT_NEAR(corner.y, 0, 0.01f);
        // Converting there and back must return the same point, including one on the design's
        // corner and one off the whole-pixel grid.
        for (Vec2 p : {Vec2{0, 0}, Vec2{123.5f, -400}, Vec2{-360, 640}, Vec2{300, 20}}) {
            Vec2 back = root->ScreenToRoot(root->RootToScreen(p));
            EXPECT_NEAR(back.x, p.x, 0.01f);
            EXPECT_NEAR(back.y, p.y, 0.01f);
        }
        // A quarter of the way across is a quarter of the width left of the centre. Three quarters
        // down the screen is a quarter of the height below it, hence negative in root units.
        Vec2 px = root->ScreenToRoot({w * 0.25f, h * 0.75f});
        EXPECT_NEAR(px.x, -root->ActiveWidth() / 4, 0.01f);
        EXPECT_NEAR(px.y, -root->ActiveHeight() / 4, 0.01f);
    }
}

// Each edge is a fraction along the target's side, from left or bottom, plus an offset in units:
// {1, -10} means 10 units inside the right or top edge. The expected position is that of the pivot
// in the parent's space, so the same box gives another position under another pivot.
struct AnchorCase {
    const char* name;
    AnchorEdge left, right, bottom, top;
    Vec2 pivot;
    bool toSibling; // anchored to a scaled sibling instead of the parent
    Vec2 position;  // expected local position and size
    float width, height;
};

class AnchorTest : public WidgetTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, EdgesFollowTheTarget) {
    const AnchorCase c = GetParam();
    // A 400 x 200 parent at (100, 50); a 100 x 100 sibling at (300, 0) scaled 2 (so 200 x 200).
    GameObject* parent = rootObj->CreateChild("Parent");
    parent->localPosition = {100, 50, 0};
    parent->AddComponent<Sprite>()->SetSize(400, 200);
    GameObject* sibling = parent->CreateChild("Sibling");
    sibling->localPosition = {300, 0, 0};
    sibling->localScale = {2, 2, 1};
    sibling->AddComponent<Sprite>()->SetSize(100, 100);

    auto* w = parent->CreateChild("Anchored")->AddComponent<Sprite>();
    w->pivot = c.pivot;
    // A null target selects the parent. The sibling's edges must first be brought into the
    // parent's space, where its scale of 2 makes it span x 200 to 400 and y -100 to 100.
    w->anchors = {true, c.toSibling ? sibling : nullptr, c.left, c.right, c.bottom, c.top};
    w->UpdateAnchors();
    EXPECT_NEAR(w->gameObject->localPosition.x, c.position.x, 1e-3f) << c.name;
    EXPECT_NEAR(w->gameObject->localPosition.y, c.position.y, 1e-3f) << c.name;
    EXPECT_NEAR(w->width, c.width, 1e-3f) << c.name;
    EXPECT_NEAR(w->height, c.height, 1e-3f) << c.name;
}

// The parent spans -200 to 200 by -100 to 100. "Inset" gives x -190 to 190 and y -80 to 80, so 380
// x 160 at the centre. The strip runs from y 110 to 160: its offsets of 10 and 60 are not doubled
// by the sibling's scale. In the crossing case left is 200 and right is -200; the width becomes 0
// instead of negative, and the box stays at the left edge.
INSTANTIATE_TEST_SUITE_P(
    Edges, AnchorTest,
    ::testing::Values(
        AnchorCase{"inset", {0, 10}, {1, -10}, {0, 20}, {1, -20}, {0.5f, 0.5f}, false, {0, 0}, 380, 160},
        AnchorCase{"right half, top-left pivot",
                   {0.5f, 0},
                   {1, 0},
                   {0, 0},
                   {1, 0},
                   {0, 1},
                   false,
                   {0, 100},
                   200,
                   200},
        AnchorCase{"fixed box in the bottom-right corner",
                   {1, -50},
                   {1, 0},
                   {0, 0},
                   {0, 30},
                   {0.5f, 0.5f},
                   false,
                   {175, -85},
                   50,
                   30},
        AnchorCase{"strip above a scaled sibling",
                   {0, 0},
                   {1, 0},
                   {1, 10},
                   {1, 60},
                   {0.5f, 0.5f},
                   true,
                   {300, 135},
                   200,
                   50},
        AnchorCase{"edges crossing give an empty box",
                   {1, 0},
                   {0, 0},
                   {0, 0},
                   {1, 0},
                   {0.5f, 0.5f},
                   false,
                   {200, 0},
                   0,
                   200}));

TEST_F(WidgetTest, AWidgetAnchoredToTheRootFollowsTheScreen) {
    UISystem ui(engine);
    Screen(1080, 2400);
    auto* backdrop = rootObj->CreateChild("Backdrop")->AddComponent<Sprite>();
    // Enabling the anchors is enough to fill the parent. The root has no widget of its own here,
    // so its active area serves as the target.
    backdrop->anchors.enabled = true;
    ui.UpdateAllAnchors();
    EXPECT_NEAR(backdrop->width, 720, 0.01f);
    EXPECT_NEAR(backdrop->height, 1600, 0.01f);

    Screen(2048, 1536); // the device turns
    ui.UpdateAllAnchors();
    // The height limits the fit now, with scale 1536 / 1280 = 1.2, and 2048 / 1.2 is 1706.67.
    EXPECT_NEAR(backdrop->width, 1706.67f, 0.01f);
    EXPECT_NEAR(backdrop->height, 1280, 0.01f);
    EXPECT_NEAR(backdrop->gameObject->localPosition.x, 0, 1e-3f);
    EXPECT_NEAR(backdrop->gameObject->localPosition.y, 0, 1e-3f);
}

TEST_F(WidgetTest, HitTestFollowsTheTransformAndClippingPanels) {
    GameObject* card = rootObj->CreateChild("Card");
    card->localPosition = {100, 100, 0};
    card->localRotation = 90; // 200 wide, 100 high becomes 100 wide, 200 high
    auto* w = card->AddComponent<Sprite>();
    w->SetSize(200, 100);
    // The widget's HitTest takes world coordinates, unlike the UI system's, which takes pixels.
    // The root's matrix converts the points.
    auto world = [this](float x, float y) { return rootObj->WorldMatrix().Apply({x, y}); };
    // The point is 90 above the card's centre, within the half height of 100 after the turn. The
    // same distance to the side is beyond the half width of 50 and misses.
    EXPECT_TRUE(w->HitTest(world(100, 190)));
    EXPECT_FALSE(w->HitTest(world(190, 100)));

    auto* panel = rootObj->AddComponent<Panel>();
    panel->clipping = true;
    // The panel sits on the root, so the clip is in root units and ends at y 150: 140 still hits,
    // while 190, a hit before the panel was added, no longer does.
    panel->clipRect = {0, 0, 1000, 150};
    EXPECT_TRUE(w->HitTest(world(100, 140)));
    EXPECT_FALSE(w->HitTest(world(100, 190))); // on the card, but clipped away
}

} // namespace
} // namespace eng
