// The main screen's layout in a window the user sizes: automatic follows its shape, a chosen
// layout stays and is fitted into it.
#include "game/screens/UIControl.h"

#include "engine/core/Backend.h"
#include "game/screens/ObrantisOrientation.h"
#include "game/settings/GameSetting.h"
#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

class UIControlTest : public TableTest {
  protected:
    // The window as the user leaves it, and a few frames for the game to follow.
    void SizeWindow(int width, int height) {
        eng::ApplyScreenSize(engine->Device(), width, height);
        Frames(30);
    }
    bool TableInLandscape() const {
        return gc->cardAnchorList.front()->gameObject->Parent() == gc->allCardSlotLandscape[Column(0)];
    }
};

TEST_F(UIControlTest, TheLayoutFollowsTheWindowOnlyWhenTheOrientationIsAutomatic) {
    struct Case {
        const char* name;
        int setting;
        int width, height; // the window after the user sized it
        bool landscape;
    } cases[] = {
        {"automatic, wide", ObrantisOrientation::AUTO, 1280, 720, true},
        {"automatic, tall", ObrantisOrientation::AUTO, 720, 1280, false},
        {"portrait, wide", ObrantisOrientation::PORTRAIT, 1280, 720, false},
        {"landscape, tall", ObrantisOrientation::LANDSCAPE, 720, 1280, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SizeWindow(720, 1280);
        GameSetting::Instance()->orientation = c.setting;
        UIControl::uiControl->ChangeOrientation(c.setting == ObrantisOrientation::LANDSCAPE
                                                    ? ObrantisOrientation::LANDSCAPE
                                                    : ObrantisOrientation::PORTRAIT);
        Frames(30);
        SizeWindow(c.width, c.height);
        EXPECT_EQ(GameAdHelper::GetOrientationIsLanscape(), c.landscape);
        EXPECT_EQ(TableInLandscape(), c.landscape);
        EXPECT_EQ(engine->Device().screenWidth, c.width); // the game never sizes the window
        // A change of hand lays out the table of the layout in use, not of the window's shape.
        GameSetting::Instance()->leftHanded = 1;
        UIControl::uiControl->ChangeHandedLayout();
        Frames(20);
        EXPECT_EQ(TableInLandscape(), c.landscape);
        EXPECT_FLOAT_EQ(gc->cardAnchorList.front()->gameObject->localScale.x,
                        c.landscape ? GameControl::L_CARD_MAX : 1.0f);
        GameSetting::Instance()->leftHanded = 0;
        UIControl::uiControl->ChangeHandedLayout();
        Frames(20);
    }
}

TEST_F(UIControlTest, AWiderWindowInTheSameLayoutRefitsTheTable) {
    GameSetting::Instance()->orientation = ObrantisOrientation::LANDSCAPE;
    GameSetting::Instance()->leftHanded = 1;
    SizeWindow(1920, 1080);
    UIControl::uiControl->ChangeOrientation(ObrantisOrientation::LANDSCAPE);
    Frames(30);
    auto siteShift = [&] { return gc->allCardSlotLandscape[Site(0)]->Child(0)->localPosition.x; };
    EXPECT_NEAR(siteShift(), -85, 0.1f);
    SizeWindow(2340, 1080);
    EXPECT_NEAR(siteShift(), 41.1f, 0.1f);
}

} // namespace
} // namespace game::test
