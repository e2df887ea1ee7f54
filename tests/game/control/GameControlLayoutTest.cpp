// The table's layouts: card area edges, holders and card scale for screens, hands and tablets.
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UIBottom.h"
#include "game/screens/UIControl.h"
#include "game/settings/GameSetting.h"
#include "tests/game/TableFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace game::test {
namespace {

// Checks where the table puts its piles for a given screen, hand and device, by fixed numbers and
// by comparing boxes. LayOut sets the screen size, tablet flag, hand and orientation before it
// asks gc for a layout, since these decide the outcome, and then runs frames so that the layout
// can finish. Piles hang as children of holders, one set for landscape and another for portrait.
// RootRect, Union and Overlap bring widgets into one space, where crowded piles are checked
// against the screen, the bars and one another.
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
    // The left edge follows the hand alone: 205 right-handed, 312 left-handed. The top edge
    // follows the shape of the screen on tablets but not on phones: at 2340x1080 a phone keeps
    // -360 where a tablet gets -283.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayOut(true, c.width, c.height, c.leftHanded, c.tablet);
        // The offsets below are final only once the layout has ended.
        EXPECT_FALSE(gc->TableLayoutRunning());
        const auto& a = Area().anchors;
        EXPECT_FLOAT_EQ(a.left.absolute, c.left);
        EXPECT_FLOAT_EQ(a.right.absolute, -310);
        EXPECT_FLOAT_EQ(a.bottom.absolute, -50);
        EXPECT_FLOAT_EQ(a.top.absolute, c.top);
        // The sign of the holder's x tells on which side of the middle the stock lies.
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
            // A column lies at its holder's place plus the shift of the holder's contents, so
            // left-handed it is 51 to the right of the holder.
            EXPECT_FLOAT_EQ(column->GetPosition().x, Holder(Column(k))->localPosition.x + c.columnX);
        }
        EXPECT_EQ(gc->cardDeck->gameObject->Parent(), Holder(STOCK));
        EXPECT_EQ(gc->cardDraw->gameObject->Parent(), Holder(WASTE));
        EXPECT_FLOAT_EQ(gc->deck.front()->gameObject->localScale.x, GameControl::L_CARD_MAX);
    }
}

// A widget's rectangle in the root's space, or an empty one for none.
eng::Rect RootRect(const eng::Widget* w, const eng::GameObject* root) {
    if (!w) {
        return {};
    }
    eng::Rect r = w->LocalRect();
    // Read from right to left: out of the widget's space into the world, then from the world into
    // the root's space.
    eng::Affine2D m = root->WorldMatrix().Inverse() * w->gameObject->WorldMatrix();
    eng::Vec2 a = m.Apply({r.Left(), r.Bottom()}), b = m.Apply({r.Right(), r.Top()});
    // A negative scale can swap the corners, so min and abs sort them: corners at x 30 and 10 give
    // a left edge of 10 and a width of 20. Two corners are enough as long as the widget is not
    // tilted.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Gives the smallest box around both, so spans of 0 to 10 and 5 to 20 become 0 to 20. An a without
// width counts as empty and yields b; b gets no such check and has to be a real rectangle.
eng::Rect Union(eng::Rect a, eng::Rect b) {
    if (a.width <= 0) {
        return b;
    }
    float l = std::min(a.Left(), b.Left()), r = std::max(a.Right(), b.Right());
    float bo = std::min(a.Bottom(), b.Bottom()), t = std::max(a.Top(), b.Top());
    return {l, bo, r - l, t - bo};
}

// The comparisons are strict, so boxes may touch: 0 to 10 and 10 to 20 do not overlap. Boxes must
// meet on both axes to count.
bool Overlap(eng::Rect a, eng::Rect b) {
    return a.Left() < b.Right() && b.Left() < a.Right() && a.Bottom() < b.Top() && b.Bottom() < a.Top();
}

std::string Describe(eng::Rect r) {
    return "[" + std::to_string(r.Left()) + ", " + std::to_string(r.Right()) + "] x [" +
           std::to_string(r.Bottom()) + ", " + std::to_string(r.Top()) + "]";
}

TEST_F(GameControlLayoutTest, EveryLandscapePileFitsTheScreenClearOfTheBarsAndTheOtherPiles) {
    struct Case {
        const char* name;
        int width, height;
        bool tablet;
    } screens[] = {
        {"1280x720", 1280, 720, false},
        {"1920x1080", 1920, 1080, false},
        {"2340x1080", 2340, 1080, false},
        {"2048x1536 tablet", 2048, 1536, true},
    };
    UIControl& ui = *UIControl::uiControl;
    eng::GameObject* root = gc->uiRoot;
    for (const Case& c : screens) {
        for (bool left : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (left ? ", left-handed" : ", right-handed"));
            engine->Device().screenWidth = c.width;
            engine->Device().screenHeight = c.height;
            gc->isPal = c.tablet;
            GameSetting::Instance()->leftHanded = left ? 1 : 0;
            // Goes through UIControl and not straight to gc as LayOut does, because the bars are
            // checked here along with the piles. Size, tablet flag and hand are set beforehand,
            // and both changes get frames to finish.
            ui.ChangeOrientation(ScreenLayout::LANDSCAPE);
            Frames(20);
            ui.ChangeHandedLayout();
            Frames(20);
            ASSERT_TRUE(GameAdHelper::GetOrientationIsLanscape());

            // The widest and longest piles: a full fan, columns of thirteen face-up cards (one under
            // six face-down ones), a card on every other pile.
            for (int p = 0; p < PileIndex::PILE_COUNT; ++p) {
                // The cards still lie where the round before put them, so all piles are emptied
                // before any card is placed again.
                Pile(p)->Clear();
            }
            // King to ace in a single suit is no legal run, but what counts here is the room that
            // thirteen face-up cards take.
            auto run = [](int suit) {
                std::vector<std::tuple<int, int, bool>> cards;
                for (int r = 13; r >= 1; --r) {
                    cards.emplace_back(suit, r, true);
                }
                return cards;
            };
            // Faces are set after AddCards, since a pile may turn cards as it takes them in.
            // Refresh comes last so that the pile is laid out with the final faces.
            auto put = [&](int pile, const std::vector<std::tuple<int, int, bool>>& cards) {
                std::vector<CardBase*> list;
                for (auto [s, r, up] : cards) {
                    list.push_back(Card(s, r));
                }
                Pile(pile)->AddCards(list);
                for (std::size_t i = 0; i < list.size(); ++i) {
                    list[i]->Flip(std::get<2>(cards[i]), false);
                }
                Pile(pile)->Refresh();
            };
            put(Column(0), run(0));
            // Six face-down cards and a full run of 13 make 19, the longest a column can get in
            // this game.
            std::vector<std::tuple<int, int, bool>> longest = {
                {2, 7, false}, {2, 8, false}, {2, 9, false}, {2, 10, false}, {2, 11, false}, {2, 12, false}};
            for (auto card : run(1)) {
                longest.push_back(card);
            }
            put(Column(6), longest);
            // The face-down cards, waste and stock share ranks 1 to 12 of suit 2, and the loops
            // below take ranks 1 to 4 and 6 to 10 of suit 3. No card is asked for twice, which
            // would pull it out of its first pile.
            put(WASTE, {{2, 1, true}, {2, 2, true}, {2, 3, true}});
            put(STOCK, {{2, 4, true}, {2, 5, true}, {2, 6, true}});
            for (int k = 0; k < PileIndex::SITE_COUNT; ++k) {
                put(Site(k), {{3, k + 1, true}});
            }
            for (int k = 1; k < PileIndex::ANCHOR_COUNT - 1; ++k) {
                put(Column(k), {{3, k + 5, true}});
            }
            Frames(5);

            // The root's origin is in the middle, so the screen's edges lie at plus and minus half
            // the active size.
            float halfW = root->GetComponent<eng::UIRoot>()->ActiveWidth() / 2;
            float halfH = root->GetComponent<eng::UIRoot>()->ActiveHeight() / 2;
            eng::Rect bar = RootRect(ui.bottom()->uiBackGroundGo->GetComponent<eng::Sprite>(), root);
            eng::Rect top = RootRect(gc->uiTopGo->Find("Strip")->GetComponent<eng::Sprite>(), root);
            // A bar without size would leave the checks below with little to compare against, so
            // the test stops here.
            ASSERT_GT(bar.width, 0);
            ASSERT_GT(top.height, 0);
            std::vector<std::pair<int, eng::Rect>> boxes;
            for (int p = 0; p < PileIndex::PILE_COUNT; ++p) {
                if (p == PileIndex::SITE_COUNT) {
                    continue; // the spare place holds no pile
                }
                CardSlot* pile = Pile(p);
                // Starts with the pile's own frame and grows by the back of each card, so the box
                // covers the place as well as what lies on it.
                eng::Rect box = RootRect(pile->gameObject->GetComponent<eng::Sprite>(), root);
                for (CardBase* card : pile->cardStack) {
                    box = Union(box, RootRect(card->cardBack(), root));
                }
                SCOPED_TRACE("pile " + std::to_string(p) + " " + Describe(box));
                EXPECT_GE(box.Left(), -halfW);
                EXPECT_LE(box.Right(), halfW);
                EXPECT_GE(box.Bottom(), -halfH);
                // The upper limit is the lower edge of the top strip and not the edge of the
                // screen.
                EXPECT_LE(box.Top(), top.Bottom());
                EXPECT_FALSE(Overlap(box, bar)) << "bar " << Describe(bar);
                // Compares with the piles already boxed, which covers each pair once.
                for (const auto& [other, otherBox] : boxes) {
                    EXPECT_FALSE(Overlap(box, otherBox)) << "pile " << other << " " << Describe(otherBox);
                }
                boxes.emplace_back(p, box);
            }
            // The empty-stock frame lies under the stock's cards, where a press turns the waste back.
            eng::Rect frame = RootRect(Pile(STOCK)->gameObject->GetComponent<eng::Sprite>(), root);
            eng::Rect stockCard = RootRect(Pile(STOCK)->GetTopCard()->cardBack(), root);
            EXPECT_NEAR(frame.Left() + frame.width / 2, stockCard.Left() + stockCard.width / 2, 0.5f);
            EXPECT_NEAR(frame.Bottom() + frame.height / 2, stockCard.Bottom() + stockCard.height / 2, 0.5f);
        }
    }
}

TEST_F(GameControlLayoutTest, ATapMoveToAFoundationGlidesStraightToWhereTheCardLies) {
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        LayOut(true, 1280, 720, left, false);
        for (int p = 0; p < PileIndex::PILE_COUNT; ++p) {
            // In the second round the ace still lies on the foundation from the first, so the
            // table is cleared before it goes back to the column.
            Pile(p)->Clear();
        }
        Put(Column(0), {{0, 1, true}});
        CardBase* ace = Card(0, 1);
        Pile(Column(0))->OnTapCard(ace);
        // Read right after the tap, while the card still has its way to go. The resting place must
        // match this goal; a difference would mean that the glide aimed at the wrong spot.
        eng::Vec3 target = ace->myPosition;
        Frames(120);
        ASSERT_NE(dynamic_cast<CardSite*>(ace->slot), nullptr);
        EXPECT_NEAR(ace->gameObject->localPosition.x, target.x, 0.01f);
        EXPECT_NEAR(ace->gameObject->localPosition.y, target.y, 0.01f);
    }
}

TEST_F(GameControlLayoutTest, PortraitHoldsThePilesInTheirHandsHoldersAtScaleOne) {
    struct Case {
        bool leftHanded;
        int stockHolder, wasteHolder, firstSiteHolder;
        float wasteHolderX;
    } cases[] = {{false, STOCK, WASTE, Site(0), -100}, {true, Site(0), Site(2), Site(3), -130}};
    // Right-handed, the foundations use holders 0 to 3. Left-handed, they use holders 3 to 6,
    // while the stock takes holder 0 and the waste holder 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftHanded ? "left-handed" : "right-handed");
        // Starting mirrored and at landscape scale makes the portrait layout undo both, where a
        // fresh table might be right by chance.
        LayOut(true, 1920, 1080, true, false); // from a mirrored landscape table
        LayOut(false, 1080, 1920, c.leftHanded, false);
        auto holder = [&](int i) { return gc->allCardSlot[static_cast<std::size_t>(i)]; };
        EXPECT_EQ(gc->cardDeck->gameObject->Parent(), holder(c.stockHolder));
        EXPECT_EQ(gc->cardDraw->gameObject->Parent(), holder(c.wasteHolder));
        // Holder 2 moves with the hand: x is -100 right-handed, where it holds a foundation, and
        // -130 left-handed, where it holds the waste.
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
    // Three rounds, so that a shift left over from one mirroring would add up and show at the end.
    for (int round = 0; round < 3; ++round) {
        LayOut(true, 1920, 1080, true, false);
        // The stock holder's x becomes -x and the waste holder's 70 - x, so an x of 100 would turn
        // into -100 for the stock and -30 for the waste.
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
    // One frame, not the ten that LayOut gives, so the turn back can come while the landscape
    // layout is still under way.
    Frames(1);
    GameAdHelper::SetOrientation(false);
    gc->ChangePortraitLayout();
    Frames(10);
    // Steps left over from the landscape layout must not reach the table after the turn back, so
    // holders, card area and scale all have to be those of portrait.
    EXPECT_EQ(gc->cardAnchorList.front()->gameObject->Parent(), gc->allCardSlot[Column(0)]);
    EXPECT_FLOAT_EQ(Area().anchors.top.absolute, -640);
    EXPECT_FLOAT_EQ(Area().anchors.left.absolute, 310);
    EXPECT_FLOAT_EQ(gc->deck.front()->gameObject->localScale.x, 1);
}

} // namespace
} // namespace game::test
