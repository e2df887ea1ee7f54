// Tests of the piles: records, stack operations, column layout and compression, foundations.
#include "game/table/CardSlot.h"

#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

// Checks the pile table, the saved form of a pile, taking cards off, the layout of columns and
// foundations, and the reports sent through TableHooks. Put lays known cards on a pile, and Card
// looks one up by suit and rank so that its face, state and position can be checked. In a column's
// list the last card is the top one, and y falls as the column grows. Turning and moving cards
// take frames to finish.
constexpr int D = CardBase::Diamonds, H = CardBase::Hearts, S = CardBase::Spades, C = CardBase::Clubs;

class CardSlotTest : public TableTest {};

TEST_F(CardSlotTest, ThePileTableHasItsKindsNamesAndCapacities) {
    ASSERT_EQ(rules->allCardSlot.size(), static_cast<std::size_t>(MoveRule::PILE_COUNT));
    const char* types[] = {"CardSite_0",    "CardSite_1",    "CardSite_2",    "CardSite_3",   "CardSlot",
                           "CardDraw",      "CardDeck",      "CardAnchor_7",  "CardAnchor_8", "CardAnchor_9",
                           "CardAnchor_10", "CardAnchor_11", "CardAnchor_12", "CardAnchor_13"};
    // The tests find a pile by its index alone, so anchorIndex must equal the place in the table:
    // foundations are 0 to 3, columns 7 to 13.
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        EXPECT_EQ(Pile(i)->anchorIndex, i);
        EXPECT_EQ(Pile(i)->type, types[i]);
    }
    EXPECT_EQ(static_cast<CardAnchor*>(Pile(Column(0)))->capacity, 1);
    EXPECT_EQ(static_cast<CardAnchor*>(Pile(Column(6)))->capacity, 7);
    EXPECT_EQ(gc->deck.size(), 52u);
    EXPECT_EQ(gc->deck.front()->ToString(), "Card suit = Diamonds, rank = 1, flip = False");
    Card(H, 12)->Flip(true, false);
    EXPECT_EQ(Card(H, 12)->ToString(), "Card suit = Hearts, rank = 12, flip = True");
}

TEST_F(CardSlotTest, PileRecordsRoundTripByteExact) {
    // The text is compared whole, so key order and the lack of spaces count too. Index 9 is column
    // 2, as the columns start at 7, and the last card listed becomes the top.
    const std::string record =
        R"({"anchorIndex":9,"cards":[{"suit":1,"rank":9,"flip":false},{"suit":3,"rank":13,"flip":true}]})";
    CardSlot* column = Pile(Column(2));
    ASSERT_TRUE(column->FromJsonString(record, gc->deck));
    EXPECT_EQ(column->ToJsonString(), record);
    EXPECT_EQ(column->GetTopCard(), Card(C, 13));
    EXPECT_TRUE(Card(C, 13)->flip);
    EXPECT_FALSE(Card(H, 9)->flip);

    // Loading appends; an empty record adds nothing.
    ASSERT_TRUE(column->FromJsonString(R"({"anchorIndex":9,"cards":[]})", gc->deck));
    EXPECT_EQ(column->Count(), 2);
}

TEST_F(CardSlotTest, DamagedRecordsAddNothingOrSkipTheUnknownCard) {
    CardSlot* column = Pile(Column(1));
    for (const char* bad : {"", "{", "[1,2]", R"({"cards":[{"suit":1}]})", R"({"cards":"x"})"}) {
        EXPECT_FALSE(column->FromJsonString(bad, gc->deck)) << bad;
        EXPECT_EQ(column->Count(), 0) << bad;
    }
    // This record is well formed, so it loads: suit 7 is outside 0 to 3 and its card is skipped,
    // while the five of spades after it still goes in.
    EXPECT_TRUE(column->FromJsonString(
        R"({"anchorIndex":8,"cards":[{"suit":7,"rank":3,"flip":true},{"suit":2,"rank":5,"flip":true}]})",
        gc->deck));
    ASSERT_EQ(column->Count(), 1);
    EXPECT_EQ(column->GetTopCard(), Card(S, 5));
    EXPECT_TRUE(log.Contains("====ex="));
}

TEST_F(CardSlotTest, PopCardsAndPopTapCards) {
    Put(Column(4), {{S, 9, false}, {H, 8, true}, {C, 7, true}, {D, 6, true}});
    CardSlot* column = Pile(Column(4));
    // Asking for more cards than the pile holds takes none, rather than the four there are.
    EXPECT_TRUE(column->PopCards(5).empty());
    EXPECT_EQ(column->Count(), 4);
    // With false the call only reads: it returns the tapped card and those on top of it, here the
    // seven and the six, and the column keeps all four.
    auto group = column->PopTapCards(Card(C, 7), false);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0], Card(C, 7));
    EXPECT_EQ(column->Count(), 4);
    EXPECT_TRUE(column->PopTapCards(Card(S, 1), true).empty());
    auto top = column->PopCards(2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1], Card(D, 6));
    EXPECT_EQ(column->GetTopCard(), Card(H, 8));
}

TEST_F(CardSlotTest, ColumnsFanDownAndCloseUpLongRunsOnlyWhenTooLong) {
    auto* column = static_cast<CardAnchor*>(Pile(Column(6)));
    Put(Column(6), {{S, 13, false}, {S, 12, false}, {S, 11, true}, {H, 10, true}});
    eng::Vec3 anchor = column->GetPosition();
    EXPECT_FLOAT_EQ(Card(S, 12)->GetPosition().y, anchor.y - 15);
    EXPECT_FLOAT_EQ(Card(S, 11)->GetPosition().y, anchor.y - 30);
    // The step down from a card depends on that card's own face: 15 below each of the two
    // face-down cards, then 50 below the face-up jack, giving 15 + 15 + 50 = 80.
    EXPECT_FLOAT_EQ(Card(H, 10)->GetPosition().y, anchor.y - 80);
    EXPECT_TRUE(Card(H, 10)->clickable);
    auto places = column->GetEmptyPosition(2, nullptr);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_FLOAT_EQ(places[0].y, anchor.y - 130);
    EXPECT_FLOAT_EQ(places[1].y, anchor.y - 180);
    EXPECT_TRUE(column->HaveUnflipCard());
    EXPECT_EQ(column->GetFlippedCards().size(), 2u);

    // Total = back height + 15 per face-down + 50 per face-up card; over the limit the face-up
    // steps shrink just enough.
    column->Clear();
    std::vector<std::tuple<int, int, bool>> cards;
    for (int r = 1; r <= 6; ++r) {
        cards.emplace_back(D, r, false);
    }
    for (int r = 1; r <= 13; ++r) {
        cards.emplace_back(C, r, true);
    }
    for (auto [s, r, up] : cards) {
        Card(s, r)->Flip(up, false);
        column->AddCards({Card(s, r)});
    }
    float back = Card(D, 1)->height();
    float total = back + 6 * 15 + 13 * 50;
    column->Refactory();
    EXPECT_FLOAT_EQ(column->flipCardSpace, 50) << "portrait limit 1200, total " << total;
    GameAdHelper::SetOrientation(true);
    column->Refactory();
    // The total is the back height plus 90 plus 650. What exceeds the landscape limit of 600, the
    // back height + 140, is shared by the 12 steps between the 13 face-up cards.
    EXPECT_NEAR(column->flipCardSpace, 50 - (total - 600) / 12, 1e-4);
    GameAdHelper::SetOrientation(false);
}

TEST_F(CardSlotTest, EmptyColumnsOfferTheirAnchorAndDealBelowIt) {
    auto* column = static_cast<CardAnchor*>(Pile(Column(2)));
    EXPECT_EQ(column->GetEmptyPosition(1, nullptr)[0], column->GetPosition());
    EXPECT_EQ(column->GetDealPosition(), column->GetPosition());
    EXPECT_FALSE(column->HaveUnflipCard());
    Put(Column(2), {{S, 2, false}, {S, 3, false}, {S, 4, false}});
    EXPECT_FLOAT_EQ(column->GetDealPosition().y, column->GetPosition().y - 45);
}

TEST_F(CardSlotTest, FoundationsStackOnOnePointWithTheTopFaceUp) {
    Put(Site(3), {{H, 1, false}, {H, 2, false}});
    EXPECT_EQ(Card(H, 1)->GetPosition(), Card(H, 2)->GetPosition());
    // Both cards went on face down, so the foundation turned its top card up.
    EXPECT_TRUE(Card(H, 2)->flip);
    EXPECT_TRUE(Card(H, 2)->clickable);
    EXPECT_GT(Card(H, 2)->GetDepth(), Card(H, 1)->GetDepth());
}

TEST_F(CardSlotTest, TurningTheTopCardOfAColumnOnlyWhenItsFaceDiffers) {
    auto* column = static_cast<CardAnchor*>(Pile(Column(5)));
    Put(Column(5), {{C, 9, false}});
    column->FlipTopCard(true);
    EXPECT_TRUE(Card(C, 9)->flip);
    // The face changes at once, but the state stays flip until the animation has run its frames.
    EXPECT_EQ(Card(C, 9)->state, CardBase::State::flip);
    Frames(20);
    EXPECT_EQ(Card(C, 9)->state, CardBase::State::ide)
        << "the turn-up animation's end returns the card to idle";
    column->FlipTopCard(true);
    EXPECT_EQ(Card(C, 9)->state, CardBase::State::ide) << "already face up: no animation";
}

TEST_F(CardSlotTest, PilesAndCardsReportThroughTheTableHooksAndAskItsInput) {
    std::vector<std::string> news;
    TableHooks& hooks = rules->hooks;
    hooks.cardClicked = [&news] { news.push_back("clicked"); };
    hooks.moveMade = [&news] { news.push_back("move"); };
    hooks.pileChanged = [&news] { news.push_back("pile"); };
    Put(Column(2), {{S, 10, false}, {H, 1, true}});
    Put(STOCK, {{C, 5, false}});
    Card(H, 1)->OnClick();
    Frames(30);
    auto* stock = static_cast<CardDeck*>(Pile(STOCK));
    stock->OnTapCard(stock->GetTopCard());
    Frames(30);
    gc->UndoMove();
    Frames(30);
    EXPECT_EQ(news, (std::vector<std::string>{"clicked", "move", "pile", "pile"}))
        << "a tap, the move it makes, a draw and the undo of the draw";
    EXPECT_EQ(Pile(Site(0))->GetTopCard(), Card(H, 1));

    // While the input refuses, a card neither moves nor reports.
    struct Refusing final : TableInput {
        bool Clickable() const override { return false; }
    } refusing;
    hooks.input = &refusing;
    news.clear();
    // Foundation 1 is empty and would take the ace, so its staying put shows that the input was
    // asked.
    Card(H, 1)->OnClick();
    Frames(30);
    EXPECT_TRUE(news.empty());
    EXPECT_EQ(Pile(Site(0))->GetTopCard(), Card(H, 1));
    // The hooks hold the address of refusing and references to news, both local to this test, so
    // they are cleared before those go out of scope.
    hooks = {};
}

} // namespace
} // namespace game::test
