// Dialogs: one close per close however often it is asked for, opening stops a pending close, a
// layout switch completes a close, and the mask covers the whole visible root.
#include "game/screens/UIBase.h"

#include "engine/ui/Sprite.h"
#include "game/screens/UIControl.h"
#include "game/screens/UIOption.h"
#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

// Opens, closes and switches the options dialog of the main screen, running frames in between
// because closing and layout switches take several of them. Variant 0 is the portrait dialog and
// variant 1 the landscape one, and a switch hands the open state from one to the other. Count
// supplies the close callback, so the closed counter tells how often a close really completed.
class UIDialogTest : public TableTest {
  protected:
    UIControl& Screens() { return *UIControl::uiControl; }
    UIOption& Options(int variant = 0) { return *Screens().uiOption[static_cast<std::size_t>(variant)]; }
    int closed = 0;
    std::function<void()> Count() {
        return [this] { ++closed; };
    }
};

TEST_F(UIDialogTest, ASecondCloseDuringTheClosingAnimationIsIgnored) {
    UIOption& d = Options();
    d.Show(true, Count());
    Frames(2);
    d.OnEscapeKeyDown();
    Frames(3);
    // The second Escape must fall inside the closing animation, otherwise the test would prove
    // nothing about a repeated close.
    ASSERT_TRUE(d.IsShowing()) << "still closing";
    d.OnEscapeKeyDown();
    Frames(60);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(d.IsShowing());
    EXPECT_FALSE(gc->isSettingUI);
    EXPECT_FALSE(gc->isPause);
}

TEST_F(UIDialogTest, OpeningAClosingDialogKeepsItOpen) {
    UIOption& d = Options();
    d.Show(true, Count());
    d.OnClose();
    Frames(3);
    // Arrives three frames into the close. The 60 frames that follow are enough for a close to
    // finish, so a counter of 0 shows that the pending one was stopped.
    d.Show(true, Count());
    Frames(60);
    EXPECT_TRUE(d.IsShowing());
    EXPECT_EQ(closed, 0);
    // It still closes normally afterwards, once.
    d.OnClose();
    Frames(60);
    EXPECT_FALSE(d.IsShowing());
    EXPECT_EQ(closed, 1);
}

TEST_F(UIDialogTest, ClosingADialogThatDoesNotShowRunsNoCallback) {
    UIOption& d = Options();
    // Set by hand because Show, which normally receives the callback, is not called here; the
    // dialog has something to run if OnClose fails to check that it shows.
    d.closeCallback = Count();
    d.OnClose();
    Frames(30);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(d.IsShowing());
}

TEST_F(UIDialogTest, ALayoutSwitchDuringACloseCompletesItAndShowsNeitherVariant) {
    UIOption& portrait = Options(0);
    portrait.Show(true, Count());
    Frames(2);
    portrait.OnClose();
    Frames(2);
    // The dialog is already closing, so the switch finishes that close instead of opening the
    // landscape variant.
    Screens().ChangeOrientation(1);
    Frames(30);
    EXPECT_EQ(Screens().currentOrientation(), 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(portrait.IsShowing());
    EXPECT_FALSE(Options(1).IsShowing());
    // Gives a closing routine left over from before the switch time to run the callback a second
    // time.
    Frames(60);
    EXPECT_EQ(closed, 1) << "the close ran once";
}

TEST_F(UIDialogTest, AnOpenScreenMovesToTheOtherLayoutAndBack) {
    Options(0).Show(true, Count());
    Frames(2);
    Screens().ChangeOrientation(1);
    // A quick turn back: the routine still running gives way to the new one.
    Frames(2);
    Screens().ChangeOrientation(0);
    Frames(2);
    // The third request in a few frames; the last one decides, so the landscape variant must end
    // up open.
    Screens().ChangeOrientation(1);
    Frames(30);
    EXPECT_FALSE(Options(0).IsShowing());
    EXPECT_TRUE(Options(1).IsShowing());
    EXPECT_TRUE(GameAdHelper::GetOrientationIsLanscape());
    EXPECT_EQ(closed, 0) << "moving is not closing";
    EXPECT_TRUE(gc->isSettingUI);
}

TEST_F(UIDialogTest, TheMaskCoversTheVisibleRootInAnyWindow) {
    struct Window {
        int w, h;
    } windows[] = {{720, 1280}, {360, 640}, {1280, 720}, {2000, 900}};
    for (Window win : windows) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        engine->Device().screenWidth = win.w;
        engine->Device().screenHeight = win.h;
        Frames(2);
        // Chosen after the frames above, since the new window shape may have changed the layout
        // and with it the variant in use.
        UIOption& d = Options(Screens().currentOrientation());
        d.Show(true, nullptr);
        Frames(1);
        auto* mask = d.gameObject->Find(UIBase::MASK_NAME)->GetComponent<eng::Sprite>();
        ASSERT_TRUE(mask->gameObject->ActiveSelf());
        eng::Vec2 c[4];
        mask->WorldCorners(c);
        // The screen is two world units high and w/h wide.
        float aspect = static_cast<float>(win.w) / static_cast<float>(win.h);
        // Corners 0 and 2 are opposite ones, so they fix the whole rectangle. For 720x1280 the
        // aspect is 0.5625, and x must run from -0.5625 to 0.5625.
        EXPECT_NEAR(c[0].x, -aspect, 1e-3);
        EXPECT_NEAR(c[2].x, aspect, 1e-3);
        EXPECT_NEAR(c[0].y, -1, 1e-3);
        EXPECT_NEAR(c[2].y, 1, 1e-3);
        // The qualified call bypasses any override and uses the base's Show, hiding the dialog
        // before the next window is tried.
        d.UIBase::Show(false);
    }
}

} // namespace
} // namespace game::test
