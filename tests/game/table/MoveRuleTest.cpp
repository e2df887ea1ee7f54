// Tests of the target searches on the real pile table: which pile a tap or a drop picks.
#include "game/table/MoveRule.h"

#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

constexpr int D = CardBase::Diamonds, H = CardBase::Hearts, S = CardBase::Spades, C = CardBase::Clubs;

class MoveRuleTest : public TableTest {};

TEST_F(MoveRuleTest, EachPileKindAsksTheRulesAndOnlyColumnsAndFoundationsTakeCards) {
    Put(Column(3), {{S, 7, false}});
    Put(Site(2), {{H, 1, true}});
    EXPECT_TRUE(Pile(Column(3))->CanDropCard(Card(H, 6))) << "the top's face does not count";
    EXPECT_FALSE(Pile(Column(3))->CanDropCard(Card(C, 6)));
    EXPECT_TRUE(Pile(Column(4))->CanDropCard(Card(C, 13)));
    EXPECT_TRUE(Pile(Site(2))->CanDropCard(Card(H, 2)));
    EXPECT_FALSE(Pile(Site(2))->CanDropCard(Card(D, 2)));
    EXPECT_TRUE(Pile(Site(0))->CanDropCard(Card(S, 1)));
    for (int pile : {STOCK, WASTE, PLAIN}) {
        EXPECT_FALSE(Pile(pile)->CanDropCard(Card(S, 1))) << pile;
        EXPECT_FALSE(Pile(pile)->CanDropCard(Card(S, 13))) << pile;
    }
}

TEST_F(MoveRuleTest, TapPicksFoundationsFirstThenTheLowestColumnButNeverTheSource) {
    CardSlot* target = nullptr;
    // An ace goes to foundation 0 while several are empty.
    Put(Column(0), {{S, 1, true}});
    ASSERT_TRUE(MoveRule::SmartMove({Card(S, 1)}, Pile(Column(0)), target));
    EXPECT_EQ(target->anchorIndex, Site(0));

    // An ace alone on foundation 0 moves on to foundation 1.
    Pile(Column(0))->Clear();
    Put(Site(0), {{H, 1, true}});
    target = nullptr;
    ASSERT_TRUE(MoveRule::SmartMove({Card(H, 1)}, Pile(Site(0)), target));
    EXPECT_EQ(target->anchorIndex, Site(1));

    // A queen that fits two kings goes to the lower index.
    Put(Column(2), {{S, 13, true}});
    Put(Column(5), {{C, 13, true}});
    target = nullptr;
    ASSERT_TRUE(MoveRule::SmartMove({Card(H, 12)}, Pile(PLAIN), target));
    EXPECT_EQ(target->anchorIndex, Column(2));

    // A king alone in its column goes to the first other empty column.
    Pile(Column(0))->Clear();
    target = nullptr;
    ASSERT_TRUE(MoveRule::SmartMove({Card(S, 13)}, Pile(Column(2)), target));
    EXPECT_EQ(target->anchorIndex, Column(0));

    // A two carrying an ace never goes to a foundation, even onto its own ace.
    Put(Site(1), {{D, 1, true}});
    target = nullptr;
    EXPECT_FALSE(MoveRule::SmartMove({Card(D, 2), Card(C, 1)}, Pile(Column(4)), target) &&
                 MoveRule::IsSite(target->anchorIndex));
}

TEST_F(MoveRuleTest, AFoundationMoveSkipsOnlyTheSourceAndScalesTheCardForTheLayout) {
    Put(Site(0), {{H, 1, true}});
    CardSlot* target = nullptr;
    ASSERT_TRUE(MoveRule::SmartMoveSite(Card(H, 1), Pile(Site(0)), target));
    EXPECT_EQ(target->anchorIndex, Site(1));
    EXPECT_FLOAT_EQ(Card(H, 1)->gameObject->localScale.x, 1);
    GameAdHelper::SetOrientation(true);
    target = nullptr;
    ASSERT_TRUE(MoveRule::SmartMoveSite(Card(H, 2), Pile(WASTE), target));
    EXPECT_EQ(target->anchorIndex, Site(0));
    EXPECT_FLOAT_EQ(Card(H, 2)->gameObject->localScale.x, 1.15f);
    GameAdHelper::SetOrientation(false);
    target = nullptr;
    EXPECT_FALSE(MoveRule::SmartMoveSite(Card(H, 3), Pile(WASTE), target));
    EXPECT_EQ(target, nullptr) << "no answer leaves the target unset";
}

TEST_F(MoveRuleTest, DropNeedsOverlapStrictlyWithin60By110) {
    Put(Column(3), {{S, 8, true}});
    CardBase* top = Card(S, 8);
    CardBase* dragged = Card(H, 7);
    Put(PLAIN, {{H, 7, true}}); // the plain pile is its source
    struct Case {
        float dx, dy;
        bool hit;
    } cases[] = {{0, 0, true},   {59, 109, true}, {-59, -109, true},
                 {60, 0, false}, {0, 110, false}, {0, -110, false}};
    for (const Case& c : cases) {
        dragged->gameObject->localPosition = top->GetPosition() + eng::Vec3{c.dx, c.dy, 0};
        CardSlot* target = nullptr;
        EXPECT_EQ(MoveRule::Release({dragged}, target), c.hit) << c.dx << "," << c.dy;
        if (c.hit) {
            EXPECT_EQ(target, Pile(Column(3)));
        }
    }
}

TEST_F(MoveRuleTest, DropOverAFoundationAndAColumnThatBothTakeTheCardPicksTheFoundation) {
    Put(Site(0), {{H, 1, true}});
    Put(Column(0), {{S, 3, true}});
    // Line the column's top card up with the foundation so that the card overlaps both.
    Card(S, 3)->gameObject->localPosition = Card(H, 1)->GetPosition();
    Put(PLAIN, {{H, 2, true}});
    Card(H, 2)->gameObject->localPosition = Card(H, 1)->GetPosition();
    CardSlot* target = nullptr;
    ASSERT_TRUE(MoveRule::Release({Card(H, 2)}, target));
    EXPECT_EQ(target->anchorIndex, Site(0));
}

} // namespace
} // namespace game::test
