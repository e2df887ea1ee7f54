// Tests of the move history: scoring on record, the saved form, and undo through the piles.
#include "game/table/Move.h"

#include "game/settings/GameSetting.h"
#include "game/stats/Stats.h"
#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

// Follows a move from its record to its undo: Add works out the points, stores the move and
// updates Stats, and UndoMove takes the last record, returns the cards and takes earned points
// back. MoveHistory and Stats are single shared objects, so tests that check the score set it
// first. Some records are pushed straight onto moveList, which skips the scoring in Add and allows
// moves that no play would produce. Undone moves are animated, so frames run before the returned
// cards are checked.
constexpr int D = CardBase::Diamonds, H = CardBase::Hearts, S = CardBase::Spades, C = CardBase::Clubs;

class MoveHistoryTest : public TableTest {
  protected:
    MoveHistory* history = MoveHistory::Instance();
    Stats* stats = Stats::Instance();
};

TEST_F(MoveHistoryTest, SavedFormRoundTripsExactly) {
    const std::string text = R"([{"from":6,"to":5,"count":3,"flip":false,"score":0,"reverse":true},)"
                             R"({"from":5,"to":9,"count":1,"flip":false,"score":5,"reverse":false}])";
    ASSERT_TRUE(history->FromJsonString(text));
    EXPECT_EQ(history->Count(), 2);
    EXPECT_EQ(history->ToJsonString(), text);
    EXPECT_FALSE(history->FromJsonString("[{\"from\":1}]"));
    EXPECT_EQ(history->Count(), 2) << "a damaged history leaves the list as it was";
    history->Clear();
    EXPECT_EQ(history->ToJsonString(), "[]");
}

TEST_F(MoveHistoryTest, RecordingScoresEachRuleAndCounts) {
    struct Case {
        int from, to;
        bool flip;
        int stock, waste; // cards in stock and waste when the move is recorded
        int expected;
    } cases[] = {
        {Column(2), Site(0), false, 0, 0, 10}, {Column(2), Site(0), true, 0, 0, 15},
        {WASTE, Site(1), false, 3, 1, 15},     {WASTE, Column(1), false, 2, 2, 0},
        {WASTE, Column(1), false, 2, 3, 5},    {Column(1), Column(2), true, 0, 0, 5},
        {STOCK, WASTE, false, 5, 3, 0},
    };
    for (const Case& c : cases) {
        for (int i : {WASTE, STOCK}) {
            Pile(i)->Clear();
        }
        // k runs on from one pile to the other so that no card lies in both. Pushing straight onto
        // cardStack sets just the sizes, which decide the waste points: 2 and 3 earn 5, 2 and 2
        // earn nothing.
        int k = 0;
        for (int i = 0; i < c.stock; ++i) {
            Pile(STOCK)->cardStack.push_back(gc->deck[static_cast<std::size_t>(k++)]);
        }
        for (int i = 0; i < c.waste; ++i) {
            Pile(WASTE)->cardStack.push_back(gc->deck[static_cast<std::size_t>(k++)]);
        }
        stats->Reset();
        stats->score = 20;
        Move m = Move::CreateMove(c.from, c.to, 1, c.flip, 0, false);
        // Add writes the points into the caller's move as well as the stored one. Reaching a
        // foundation earns 10, uncovering a card 5 and a play from the waste 5, so column to
        // foundation with a turned card gives 15.
        history->Add(m);
        EXPECT_EQ(m.score, c.expected) << c.from << "->" << c.to;
        EXPECT_EQ(history->Get().back().score, c.expected);
        EXPECT_EQ(stats->moves, 1);
        EXPECT_FALSE(stats->pause) << "the first move starts the clock";
    }
    // A move out of a foundation records -10 even when less could be taken.
    stats->score = 5;
    Move out = Move::CreateMove(Site(0), Column(2), 1, false, 0, false);
    history->Add(out);
    EXPECT_EQ(out.score, -10);
    EXPECT_EQ(stats->score, 0);
}

TEST_F(MoveHistoryTest, TapMoveThatUncoversACardIsUndoneWithItsPoints) {
    Put(Column(2), {{S, 10, false}, {H, 1, true}});
    stats->Reset();
    Card(H, 1)->OnClick();
    Frames(30);
    EXPECT_EQ(Pile(Site(0))->GetTopCard(), Card(H, 1));
    EXPECT_TRUE(Card(S, 10)->flip);
    ASSERT_EQ(history->Count(), 1);
    EXPECT_EQ(history->Get()[0].score, 15);
    EXPECT_EQ(stats->score, 15);

    gc->UndoMove();
    Frames(30);
    EXPECT_EQ(Pile(Column(2))->GetTopCard(), Card(H, 1));
    EXPECT_FALSE(Card(S, 10)->flip) << "the uncovered card is turned down again";
    EXPECT_EQ(stats->score, 0);
    EXPECT_EQ(stats->moves, 2) << "an undo counts as a move";
    EXPECT_EQ(history->Count(), 0);
    EXPECT_EQ(Card(H, 1)->GetPosition(), Card(H, 1)->myPosition);

    // Nothing left: no sound, no count.
    gc->UndoMove();
    EXPECT_EQ(stats->moves, 2);
}

TEST_F(MoveHistoryTest, UndoingAMoveOutOfAFoundationGivesNoPointsBack) {
    Put(Site(0), {{D, 1, true}, {D, 2, true}});
    Put(Column(3), {{C, 3, true}});
    stats->Reset();
    stats->score = 30;
    Card(D, 2)->OnClick();
    Frames(30);
    EXPECT_EQ(Pile(Column(3))->GetTopCard(), Card(D, 2));
    EXPECT_EQ(stats->score, 20);
    gc->UndoMove();
    Frames(30);
    EXPECT_EQ(Pile(Site(0))->GetTopCard(), Card(D, 2));
    // From 30, the move out costs 10 and leaves 20; the undo returns the card but not the 10.
    EXPECT_EQ(stats->score, 20);
}

TEST_F(MoveHistoryTest, AnUndoRecordAskingForMoreCardsThanThePileHoldsIsDropped) {
    Put(Column(3), {{C, 3, true}});
    Put(Column(0), {{H, 9, true}});
    // The record wants four cards back from column 3, which holds one. Moving fewer would not
    // restore the earlier table, so nothing moves, but the record still leaves the history.
    history->moveList.push_back(Move::CreateMove(Column(0), Column(3), 4, false, 10, false));
    stats->score = 10;
    gc->UndoMove();
    Frames(5);
    EXPECT_EQ(Pile(Column(3))->Count(), 1);
    EXPECT_EQ(Pile(Column(0))->Count(), 1);
    EXPECT_EQ(history->Count(), 0);
    EXPECT_EQ(stats->score, 10) << "a dropped record takes nothing off the score";
    EXPECT_TRUE(log.Contains("undo record dropped"));

    // The table has 14 piles, so neither 42 nor 99 names one, and the record is dropped rather
    // than used as an index.
    history->moveList.push_back(Move::CreateMove(42, 99, 1, false, 0, false));
    gc->UndoMove();
    EXPECT_EQ(history->Count(), 0);
}

TEST_F(MoveHistoryTest, UndoIsRefusedWhileThePlayerMayNotAct) {
    Put(Column(0), {{H, 9, true}});
    history->moveList.push_back(Move::CreateMove(Column(1), Column(0), 1, false, 0, false));
    // Each flag is set alone and cleared again, so each is shown to block the undo by itself, and
    // the same record serves for both.
    for (auto flag : {&GameControl::isWin, &GameControl::autoPlaying}) {
        gc->*flag = true;
        gc->UndoMove();
        EXPECT_EQ(history->Count(), 1);
        gc->*flag = false;
    }
}

TEST_F(MoveHistoryTest, DrawsAndRecyclesAreUndoneInTheirOldOrder) {
    GameSetting::Instance()->cardMode = 3;
    Put(STOCK, {{S, 1, false}, {S, 2, false}, {S, 3, false}, {S, 4, false}});
    auto* stock = static_cast<CardDeck*>(Pile(STOCK));
    stock->OnTapCard(stock->GetTopCard());
    Frames(30);
    ASSERT_EQ(Pile(WASTE)->Count(), 3);
    EXPECT_EQ(Pile(WASTE)->GetTopCard(), Card(S, 3));
    ASSERT_EQ(history->Count(), 1);
    // reverse marks that the drawn cards change order: the first card drawn lies lowest in the
    // waste, so the undo must turn the group round again to bring the ace back on top.
    EXPECT_TRUE(history->Get()[0].reverse);
    EXPECT_EQ(history->Get()[0].count, 3);
    gc->UndoMove();
    Frames(30);
    ASSERT_EQ(stock->Count(), 4);
    EXPECT_EQ(stock->GetTopCard(), Card(S, 1)) << "the first card drawn is on top again";
    EXPECT_FALSE(Card(S, 1)->flip);

    // Draw everything, recycle, undo the recycle.
    stock->OnTapCard(stock->GetTopCard());
    Frames(30);
    stock->OnTapCard(stock->GetTopCard());
    Frames(30);
    ASSERT_EQ(stock->Count(), 0);
    stock->OnPress(false);
    Frames(5);
    EXPECT_EQ(stock->Count(), 4);
    EXPECT_EQ(Pile(WASTE)->Count(), 0);
    EXPECT_EQ(stock->GetTopCard(), Card(S, 1));
    EXPECT_EQ(history->Get().back().from, WASTE);
    gc->UndoMove();
    Frames(30);
    ASSERT_EQ(Pile(WASTE)->Count(), 4);
    // Recycling had put the ace on top of the stock; the undo reverses the order once more, so the
    // four is the waste's top card again.
    EXPECT_EQ(Pile(WASTE)->GetTopCard(), Card(S, 4));
    EXPECT_TRUE(Card(S, 1)->flip);
}

} // namespace
} // namespace game::test
