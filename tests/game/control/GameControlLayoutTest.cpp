// The table's layouts: card area edges, holders and card scale for screens, hands and tablets.
#include "engine/core/GameObject.h"
#include "engine/ui/Widget.h"
#include "game/settings/GameSetting.h"
#include "tests/game/TableFixture.h"

#include <array>
#include <cmath>

namespace game::test {
namespace {

class GameControlLayoutTest : public TableTest {
  protected:
    void LayOut(bool landscape, int width, int height, bool leftHanded, bool tablet) {
        engine->Device().screenWidth = width;
        engine->Device().screenHeight = height;
        gc->isPal = tablet;
        GameSetting::Instance()->leftHanded = leftHanded ? 1 : 0;
        GameAdHelper::SetOrientation(landscape);
        landscape ? gc->ChangeLandscapeLayout() : gc->ChangePortraitLayout();
        Frames(10);
    }
    eng::Widget& Area() { return *gc->cardsContainerUIWidget; }
    eng::GameObject* Holder(int pile) { return gc->allCardSlotLandscape[static_cast<std::size_t>(pile)]; }
    std::array<eng::Vec3, PileIndex::PILE_COUNT> LandscapeHolders() {
        std::array<eng::Vec3, PileIndex::PILE_COUNT> out{};
        for (int i = 0; i < PileIndex::PILE_COUNT; ++i) {
            out[static_cast<std::size_t>(i)] = Holder(i)->localPosition;
        }
        return out;
    }
};

TEST_F(GameControlLayoutTest, LandscapeCardAreaHoldersAndScaleFollowScreenHandAndTablet) {
    struct Case {
        const char* name;
        int width, height;
        bool leftHanded, tablet;
        float left, top;   // card area edge offsets (right -310 and bottom -50 always)
        float siteX;       // the foundations' contents in their holders
        float columnX;     // the columns' contents in their holders
        bool stockOnRight; // the stock's holder on the right-handed side
    } cases[] = {
        {"1920x1080 phone", 1920, 1080, false, false, 205, -360, 0, 0, true},
        {"1920x1080 phone, left-handed", 1920, 1080, true, false, 312, -360, -85, 51, false},
        {"2340x1080 phone, left-handed", 2340, 1080, true, false, 312, -360, 41.1f, 51, false},
        {"2340x1080 tablet", 2340, 1080, false, true, 205, -283, 0, 0, true},
        {"2048x1536 tablet", 2048, 1536, false, true, 205, -479, 0, 0, true},
        {"2560x1600 tablet, left-handed", 2560, 1600, true, true, 312, -395, -85, 51, false},
        {"1920x1080 tablet (16:9)", 1920, 1080, false, true, 205, -360, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayOut(true, c.width, c.height, c.leftHanded, c.tablet);
        EXPECT_FALSE(gc->TableLayoutRunning());
        const auto& a = Area().anchors;
        EXPECT_FLOAT_EQ(a.left.absolute, c.left);
        EXPECT_FLOAT_EQ(a.right.absolute, -310);
        EXPECT_FLOAT_EQ(a.bottom.absolute, -50);
        EXPECT_FLOAT_EQ(a.top.absolute, c.top);
        EXPECT_EQ(Holder(STOCK)->localPosition.x > 0, c.stockOnRight);
        for (int k = 0; k < PileIndex::SITE_COUNT; ++k) {
            EXPECT_EQ(gc->cardSiteList[static_cast<std::size_t>(k)]->gameObject->Parent(), Holder(Site(k)));
            EXPECT_NEAR(Holder(Site(k))->Child(0)->localPosition.x, c.siteX, 0.1f);
        }
        for (int k = 0; k < PileIndex::ANCHOR_COUNT; ++k) {
            CardAnchor* column = gc->cardAnchorList[static_cast<std::size_t>(k)];
            EXPECT_EQ(column->gameObject->Parent(), Holder(Column(k)));
            EXPECT_FLOAT_EQ(column->gameObject->localScale.x, GameControl::L_CARD_MAX);
            EXPECT_FLOAT_EQ(Holder(Column(k))->Child(0)->localPosition.x, c.columnX);
            EXPECT_FLOAT_EQ(column->GetPosition().x, Holder(Column(k))->localPosition.x + c.columnX);
        }
        EXPECT_EQ(gc->cardDeck->gameObject->Parent(), Holder(STOCK));
        EXPECT_EQ(gc->cardDraw->gameObject->Parent(), Holder(WASTE));
        EXPECT_FLOAT_EQ(gc->deck.front()->gameObject->localScale.x, GameControl::L_CARD_MAX);
    }
}

TEST_F(GameControlLayoutTest, PortraitHoldsThePilesInTheirHandsHoldersAtScaleOne) {
    struct Case {
        bool leftHanded;
        int stockHolder, wasteHolder, firstSiteHolder;
        float wasteHolderX;
    } cases[] = {{false, STOCK, WASTE, Site(0), -100}, {true, Site(0), Site(2), Site(3), -130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftHanded ? "left-handed" : "right-handed");
        LayOut(true, 1920, 1080, true, false); // from a mirrored landscape table
        LayOut(false, 1080, 1920, c.leftHanded, false);
        auto holder = [&](int i) { return gc->allCardSlot[static_cast<std::size_t>(i)]; };
        EXPECT_EQ(gc->cardDeck->gameObject->Parent(), holder(c.stockHolder));
        EXPECT_EQ(gc->cardDraw->gameObject->Parent(), holder(c.wasteHolder));
        EXPECT_EQ(holder(Site(2))->localPosition, (eng::Vec3{c.wasteHolderX, 490, 0}));
        for (int k = 0; k < PileIndex::SITE_COUNT; ++k) {
            EXPECT_EQ(gc->cardSiteList[static_cast<std::size_t>(k)]->gameObject->Parent(),
                      holder(c.firstSiteHolder + k));
        }
        EXPECT_EQ(gc->cardAnchorList.front()->gameObject->Parent(), holder(Column(0)));
        EXPECT_FLOAT_EQ(gc->cardAnchorList.front()->gameObject->localScale.x, 1);
        EXPECT_FLOAT_EQ(gc->deck.front()->gameObject->localScale.x, 1);
        const auto& a = Area().anchors;
        EXPECT_FLOAT_EQ(a.left.absolute, 310);
        EXPECT_FLOAT_EQ(a.top.absolute, -640);
    }
}

TEST_F(GameControlLayoutTest, LeftHandedTwiceInLandscapeReturnsEveryHolderWhereItWas) {
    LayOut(true, 1920, 1080, false, false);
    auto before = LandscapeHolders();
    for (int round = 0; round < 3; ++round) {
        LayOut(true, 1920, 1080, true, false);
        EXPECT_FLOAT_EQ(Holder(STOCK)->localPosition.x, -before[STOCK].x);
        EXPECT_FLOAT_EQ(Holder(WASTE)->localPosition.x, 70 - before[WASTE].x);
        LayOut(true, 1920, 1080, false, false);
    }
    auto after = LandscapeHolders();
    for (int i = 0; i < PileIndex::PILE_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]);
    }
}

TEST_F(GameControlLayoutTest, AQuickTurnBackEndsWithTheLastLayoutsHoldersAndCardArea) {
    GameAdHelper::SetOrientation(true);
    gc->ChangeLandscapeLayout();
    Frames(1);
    GameAdHelper::SetOrientation(false);
    gc->ChangePortraitLayout();
    Frames(10);
    EXPECT_EQ(gc->cardAnchorList.front()->gameObject->Parent(), gc->allCardSlot[Column(0)]);
    EXPECT_FLOAT_EQ(Area().anchors.top.absolute, -640);
    EXPECT_FLOAT_EQ(Area().anchors.left.absolute, 310);
    EXPECT_FLOAT_EQ(gc->deck.front()->gameObject->localScale.x, 1);
}

} // namespace
} // namespace game::test
