// Tests of the rules: what each pile accepts, and which pile a tap or a drop picks.
#include "game/table/MoveRule.h"

#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

constexpr int D = CardBase::Diamonds, H = CardBase::Hearts, S = CardBase::Spades, C = CardBase::Clubs;

class MoveRuleTest : public TableTest {};

TEST_F(MoveRuleTest, ColumnsTakeOneLowerOfTheOtherColourAndKingsOnEmpty) {
    struct Case {
        int topSuit, topRank; // rank 0: empty column
        int suit, rank;
        bool accepted;
    } cases[] = {
        {S, 7, H, 6, true},  {H, 7, S, 6, true},   {S, 7, C, 6, false},
        {D, 7, H, 6, false}, {S, 7, H, 5, false},  {S, 7, H, 8, false},
        {0, 0, S, 13, true}, {0, 0, H, 12, false}, {C, 2, D, 1, true},
    };
    for (const Case& c : cases) {
        CardSlot* column = Pile(10);
        column->Clear();
        if (c.topRank) {
            Put(10, {{c.topSuit, c.topRank, true}});
        }
        EXPECT_EQ(column->CanDropCard(Card(c.suit, c.rank)), c.accepted)
            << "suit " << c.suit << " rank " << c.rank << " on " << c.topSuit << "/" << c.topRank;
    }
}

TEST_F(MoveRuleTest, FoundationsBuildUpBySuitFromAnyAce) {
    struct Case {
        int topSuit, topRank;
        int suit, rank;
        bool accepted;
    } cases[] = {
        {0, 0, S, 1, true},  {0, 0, H, 2, false}, {H, 1, H, 2, true},
        {H, 1, D, 2, false}, {H, 2, H, 4, false}, {C, 12, C, 13, true},
    };
    for (const Case& c : cases) {
        CardSlot* site = Pile(2);
        site->Clear();
        if (c.topRank) {
            Put(2, {{c.topSuit, c.topRank, true}});
        }
        EXPECT_EQ(site->CanDropCard(Card(c.suit, c.rank)), c.accepted)
            << "suit " << c.suit << " rank " << c.rank << " on " << c.topSuit << "/" << c.topRank;
    }
    EXPECT_FALSE(Pile(MoveRule::deckIndex)->CanDropCard(Card(S, 1)));
    EXPECT_FALSE(Pile(MoveRule::drawIndex)->CanDropCard(Card(S, 13)));
}

TEST_F(MoveRuleTest, TapPicksFoundationsFirstThenTheLowestColumnButNeverTheSource) {
    CardSlot* target = nullptr;
    // An ace goes to foundation 0 while several are empty.
    Put(7, {{S, 1, true}});
    ASSERT_TRUE(MoveRule::SmartMove({Card(S, 1)}, Pile(7), target));
    EXPECT_EQ(target->anchorIndex, 0);

    // An ace alone on foundation 0 moves on to foundation 1.
    Pile(7)->Clear();
    Put(0, {{H, 1, true}});
    target = nullptr;
    ASSERT_TRUE(MoveRule::SmartMove({Card(H, 1)}, Pile(0), target));
    EXPECT_EQ(target->anchorIndex, 1);

    // A queen that fits two kings goes to the lower index.
    Put(9, {{S, 13, true}});
    Put(12, {{C, 13, true}});
    target = nullptr;
    ASSERT_TRUE(MoveRule::SmartMove({Card(H, 12)}, Pile(4), target));
    EXPECT_EQ(target->anchorIndex, 9);

    // A king alone in its column goes to the first other empty column.
    Pile(7)->Clear();
    target = nullptr;
    ASSERT_TRUE(MoveRule::SmartMove({Card(S, 13)}, Pile(9), target));
    EXPECT_EQ(target->anchorIndex, 7);

    // A two carrying an ace never goes to a foundation, even onto its own ace.
    Put(1, {{D, 1, true}});
    target = nullptr;
    EXPECT_FALSE(MoveRule::SmartMove({Card(D, 2), Card(C, 1)}, Pile(11), target) && target->anchorIndex < 4);
}

TEST_F(MoveRuleTest, DropNeedsOverlapStrictlyWithin60By110) {
    Put(10, {{S, 8, true}});
    CardBase* top = Card(S, 8);
    CardBase* dragged = Card(H, 7);
    Put(4, {{H, 7, true}}); // the plain pile is its source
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
            EXPECT_EQ(target, Pile(10));
        }
    }
}

TEST_F(MoveRuleTest, DropOverAFoundationAndAColumnThatBothTakeTheCardPicksTheFoundation) {
    Put(0, {{H, 1, true}});
    Put(7, {{S, 3, true}});
    // Line the column's top card up with the foundation so that the card overlaps both.
    Card(S, 3)->gameObject->localPosition = Card(H, 1)->GetPosition();
    Put(4, {{H, 2, true}});
    Card(H, 2)->gameObject->localPosition = Card(H, 1)->GetPosition();
    CardSlot* target = nullptr;
    ASSERT_TRUE(MoveRule::Release({Card(H, 2)}, target));
    EXPECT_EQ(target->anchorIndex, 0);
}

} // namespace
} // namespace game::test
