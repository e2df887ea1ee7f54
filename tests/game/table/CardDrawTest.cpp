// Tests of the stock and the waste: draw one and three, the fan, recycling, only the top card playable.
#include "game/table/CardDraw.h"

#include "game/settings/GameSetting.h"
#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

// Drives the stock and the waste through their input handlers, OnTapCard to draw and OnPress to
// recycle, then checks where the cards lie and what MoveHistory recorded. Cards put on the stock
// are listed from the top down, so the first one listed is the first one drawn, while on the waste
// the last one listed is on top. Moves are animated, so frames must run before a card's resting
// place is checked.
constexpr int H = CardBase::Hearts, S = CardBase::Spades, C = CardBase::Clubs;

class CardDrawTest : public TableTest {
  protected:
    CardDeck* Stock() const { return static_cast<CardDeck*>(Pile(STOCK)); }
    CardDraw* Waste() const { return static_cast<CardDraw*>(Pile(WASTE)); }
    void Draw() {
        Stock()->OnTapCard(Stock()->GetTopCard());
        Frames(30);
    }
};

TEST_F(CardDrawTest, DrawThreeWithTwoLeftTurnsBothOntoTheCentreAndRight) {
    GameSetting::Instance()->cardMode = 3;
    Put(WASTE, {{C, 9, true}});
    Put(STOCK, {{S, 1, false}, {S, 2, false}});
    eng::Vec3 oldTop = Card(C, 9)->GetPosition();
    Stock()->OnTapCard(Stock()->GetTopCard());
    // myPosition is the place the card is bound for, so the shift can be read straight after the
    // tap, before any frame runs.
    EXPECT_FLOAT_EQ(Card(C, 9)->myPosition.x, oldTop.x - 70) << "the old top slides 70 units left";
    Frames(30);
    EXPECT_EQ(Waste()->Count(), 3);
    EXPECT_EQ(Waste()->GetTopCard(), Card(S, 2));
    EXPECT_EQ(Card(S, 2)->GetPosition(), Waste()->rightSlot);
    EXPECT_EQ(Card(S, 1)->GetPosition(), Waste()->centerSlot);
    EXPECT_EQ(MoveHistory::Instance()->Get().back().count, 2);
    Draw(); // the empty stock: nothing
    EXPECT_EQ(MoveHistory::Instance()->Count(), 1);
}

TEST_F(CardDrawTest, DrawOneStillFansThreeCards) {
    GameSetting::Instance()->cardMode = 1;
    Put(STOCK, {{S, 1, false}, {S, 2, false}, {S, 3, false}, {S, 4, false}});
    for (int i = 0; i < 4; ++i) {
        Draw();
    }
    EXPECT_EQ(Card(S, 4)->GetPosition(), Waste()->rightSlot);
    EXPECT_EQ(Card(S, 3)->GetPosition(), Waste()->centerSlot);
    // The fan has three places: the fourth card drawn lies right, the third in the centre, and the
    // second and first share the left slot.
    EXPECT_EQ(Card(S, 2)->GetPosition(), Waste()->leftSlot);
    EXPECT_EQ(Card(S, 1)->GetPosition(), Waste()->leftSlot);
    EXPECT_TRUE(Card(S, 4)->clickable);
    EXPECT_FALSE(Card(S, 3)->clickable);
}

TEST_F(CardDrawTest, OnlyTheWastesTopCardPlays) {
    Put(WASTE, {{H, 1, true}, {S, 1, true}});
    Frames(2);
    // The foundations are empty and open to any ace, so this one stays only because it is covered.
    Card(H, 1)->OnClick();
    Frames(30);
    EXPECT_EQ(Waste()->Count(), 2) << "the covered ace stays";
    Card(S, 1)->OnClick();
    Frames(30);
    EXPECT_EQ(Pile(Site(0))->GetTopCard(), Card(S, 1));
    EXPECT_EQ(Waste()->GetTopCard(), Card(H, 1));
}

TEST_F(CardDrawTest, RecyclingTurnsTheWasteBackInOneRecordedMove) {
    Put(WASTE, {{S, 1, true}, {S, 2, true}, {S, 3, true}});
    Stock()->OnPress(true);
    EXPECT_EQ(Waste()->Count(), 3) << "the press alone does nothing";
    Stock()->OnPress(false);
    Frames(3);
    EXPECT_EQ(Stock()->Count(), 3);
    EXPECT_EQ(Stock()->GetTopCard(), Card(S, 1)) << "the card turned first is on top again";
    for (CardBase* c : Stock()->cardStack) {
        EXPECT_FALSE(c->flip);
    }
    ASSERT_EQ(MoveHistory::Instance()->Count(), 1);
    EXPECT_EQ(MoveHistory::Instance()->Get()[0].count, 3);
    EXPECT_EQ(MoveHistory::Instance()->Get()[0].score, 0);

    // The recycle has already emptied the waste, so clearing the stock leaves the release no card
    // to turn.
    Pile(STOCK)->Clear();
    Stock()->OnPress(false);
    EXPECT_EQ(MoveHistory::Instance()->Count(), 1) << "an empty stock and waste record nothing";
}

} // namespace
} // namespace game::test
