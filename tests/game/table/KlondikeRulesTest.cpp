// Tests of the rules over card values: what each pile takes, target order, points, win, completion
// and the table's invariants.
#include "game/table/KlondikeRules.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace game::test {
namespace {

using R = KlondikeRules;
using P = PileIndex;
// Checks the rules as plain functions over suit, rank and face, with no table, card objects or
// frames. Most tests walk a list of cases and print part of the case on failure, so that the row
// can be found. Suits 0 and 1 are red, 2 and 3 black, which decides what alternates in a column.
// Pile numbers come from PileIndex, with the foundations from 0 and the columns from 7. Where a
// rule asks for a pile's top card, an empty optional means that there is none.
constexpr int D = 0, H = 1, S = 2, C = 3;
constexpr std::optional<CardValue> EMPTY = std::nullopt;

CardValue Up(int suit, int rank) {
    return {suit, rank, true};
}
CardValue Down(int suit, int rank) {
    return {suit, rank, false};
}

// A column takes one lower of the other colour, a king when empty, whatever its top's face; a
// foundation takes any ace when empty, then the same suit one higher.
TEST(KlondikeRulesTest, WhatColumnsAndFoundationsTake) {
    struct Case {
        std::optional<CardValue> top;
        CardValue card;
        bool column, foundation;
    } cases[] = {
        {Up(S, 7), Up(H, 6), true, false},  {Up(H, 7), Up(S, 6), true, false},
        {Up(D, 7), Up(C, 6), true, false},  {Down(S, 7), Up(D, 6), true, false},
        {Up(S, 7), Up(C, 6), false, false}, {Up(D, 7), Up(H, 6), false, false},
        {Up(S, 7), Up(H, 5), false, false}, {Up(S, 7), Up(H, 8), false, false},
        {EMPTY, Up(S, 13), true, false},    {EMPTY, Up(H, 12), false, false},
        {EMPTY, Up(S, 1), false, true},     {EMPTY, Up(D, 1), false, true},
        {EMPTY, Up(H, 2), false, false},    {Up(H, 1), Up(H, 2), false, true},
        {Up(H, 1), Up(D, 2), false, false}, {Up(H, 2), Up(H, 4), false, false},
        {Up(H, 2), Up(H, 1), false, false}, {Up(C, 12), Up(C, 13), false, true},
        {Up(C, 2), Up(D, 1), true, false},
    };
    for (const Case& c : cases) {
        std::string name =
            "card " + std::to_string(c.card.suit) + "/" + std::to_string(c.card.rank) + " on " +
            (c.top ? std::to_string(c.top->suit) + "/" + std::to_string(c.top->rank) : "empty");
        // Each row is put to both rules, so it also shows what the other one refuses: the ace of
        // diamonds may lie on the two of clubs in a column, yet not on a foundation.
        EXPECT_EQ(R::ColumnTakes(c.top, c.card), c.column) << name;
        EXPECT_EQ(R::FoundationTakes(c.top, c.card), c.foundation) << name;
    }
}

TEST(KlondikeRulesTest, RunsDescendInAlternatingColours) {
    struct Case {
        std::vector<CardValue> cards;
        bool run;
    } cases[] = {
        {{}, true},
        {{Up(S, 9)}, true},
        {{Up(S, 13), Up(H, 12), Up(C, 11), Up(D, 10)}, true},
        {{Up(S, 13), Up(H, 12), Up(S, 11)}, true},
        {{Up(S, 13), Up(C, 12)}, false},
        {{Up(S, 13), Up(H, 11)}, false},
        {{Up(H, 5), Up(S, 6)}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::IsRun(c.cards), c.run) << c.cards.size() << " cards";
    }
}

TEST(KlondikeRulesTest, TargetsFoundationsFirstForOneCardThenColumnsInTableOrderNeverTheSource) {
    // Answers for the piles: a pile takes the group when its number is in the set. The inner
    // lambda copies the set, since the parameter is gone by the time the search calls it.
    auto only = [](std::set<int> taking) { return [taking](int pile) { return taking.count(pile) > 0; }; };
    struct Case {
        std::size_t groupSize;
        int source;
        std::set<int> taking;
        int expected;
    } cases[] = {
        {1, P::anchorIndex, {0, 1, 2, 3}, 0},
        {1, P::siteIndex, {0, 1}, 1},
        {1, P::drawIndex, {2, 8, 9}, 2},
        {1, P::drawIndex, {12, 9}, 9},
        {2, P::anchorIndex + 3, {0, 9, 12}, 9},
        {2, P::anchorIndex, {0, 1, 2, 3}, P::NO_PILE},
        {1, 9, {9, 11}, 11},
        {1, P::NO_PILE, {7}, 7},
        {1, P::drawIndex, {P::plainIndex, P::drawIndex, P::deckIndex}, P::NO_PILE},
        {0, P::drawIndex, {0, 7}, P::NO_PILE},
    };
    // A group of one tries the foundations first; two cards skip them, so with 0, 9 and 12 willing
    // the answer is 9. An empty group finds no pile even when 0 and 7 would take it.
    for (const Case& c : cases) {
        EXPECT_EQ(R::FirstTarget(c.groupSize, c.source, only(c.taking)), c.expected)
            << c.groupSize << " cards from " << c.source;
    }
    // FirstSite looks no further than the foundations: with source 2 and takers 2 and 7 it skips
    // the source, and column 7 is not considered.
    EXPECT_EQ(R::FirstSite(P::anchorIndex, only({2, 3, 7})), 2);
    EXPECT_EQ(R::FirstSite(2, only({2, 7})), P::NO_PILE);
}

TEST(KlondikeRulesTest, TheKindsOfPointsAMoveEarns) {
    using Scores = R::MoveScores;
    struct Case {
        int from, to;
        bool flip;
        int stock, waste;
        // The four flags stand for a move onto a foundation, a move out of one, a card turned up,
        // and a play from the waste. They are set independently: going from foundation 1 to
        // foundation 2 sets the first two.
        Scores expected;
    } cases[] = {
        {9, 0, false, 0, 0, {true, false, false, false}},
        {9, 3, true, 0, 0, {true, false, true, false}},
        {0, 9, false, 0, 0, {false, true, false, false}},
        {1, 2, false, 0, 0, {true, true, false, false}},
        {8, 9, true, 0, 0, {false, false, true, false}},
        {P::drawIndex, 1, false, 3, 1, {true, false, false, true}},
        {P::drawIndex, 8, false, 2, 3, {false, false, false, true}},
        {P::drawIndex, 8, false, 2, 2, {}},               // equal sizes: no draw points
        {P::drawIndex, P::deckIndex, false, 4, 4, {}},    // a recycle
        {P::deckIndex, P::drawIndex, false, 5, 3, {}},    // a draw
        {P::plainIndex, P::anchorIndex, false, 0, 1, {}}, // only the waste earns draw points
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::ScoresOf(c.from, c.to, c.flip, c.stock, c.waste), c.expected) << c.from << "->" << c.to;
    }
}

TEST(KlondikeRulesTest, WonWithAKingOnEveryFoundation) {
    std::optional<CardValue> kings[] = {Up(D, 13), Up(H, 13), Up(S, 13), Up(C, 13)};
    EXPECT_TRUE(R::IsWon(kings));
    // Only the tops are passed, so one foundation short of its king, at the queen or empty, is
    // enough to deny the win.
    kings[2] = Up(S, 12);
    EXPECT_FALSE(R::IsWon(kings));
    kings[2] = EMPTY;
    EXPECT_FALSE(R::IsWon(kings));
}

TEST(KlondikeRulesTest, CompletionNeedsEveryColumnCardFaceUpAndInDrawThreeAnEmptyStock) {
    struct Case {
        bool faceDown;
        int drawCount, stock, waste;
        bool expected;
    } cases[] = {
        {false, 1, 10, 5, true}, {true, 1, 0, 0, false},  {false, 3, 0, 1, true}, {false, 3, 0, 0, true},
        {false, 3, 0, 2, false}, {false, 3, 1, 0, false}, {true, 3, 0, 0, false},
    };
    // Draw one needs only that no column card is face down, so a stock of 10 passes. Draw three
    // also needs an empty stock and at most one waste card: 0 and 1 pass, 2 fails.
    for (const Case& c : cases) {
        EXPECT_EQ(R::CanComplete(c.faceDown, c.drawCount, c.stock, c.waste), c.expected)
            << "draw " << c.drawCount << ", stock " << c.stock << ", waste " << c.waste;
    }
    EXPECT_TRUE(R::HasFaceDown(std::vector{Up(S, 2), Down(H, 3)}));
    EXPECT_FALSE(R::HasFaceDown(std::vector{Up(S, 2)}));
}

TEST(KlondikeRulesTest, ThePilesInvariantsNameTheFirstCardThatBreaksThem) {
    using B = R::Broken;
    struct Case {
        int pile;
        std::vector<CardValue> cards;
        int card;
        B what;
    } cases[] = {
        {P::siteIndex, {Up(H, 1), Up(H, 2), Up(H, 3)}, -1, B::nothing},
        {P::siteIndex + 1, {Up(H, 2)}, 0, B::siteOrder},
        {P::siteIndex + 2, {Up(H, 1), Up(D, 2)}, 1, B::siteOrder},
        {P::siteIndex + 3, {Up(C, 1), Up(C, 3)}, 1, B::siteOrder},
        {P::anchorIndex, {Down(S, 4), Down(D, 9), Up(C, 13), Up(D, 12)}, -1, B::nothing},
        {P::anchorIndex + 1, {Up(C, 13), Down(D, 9)}, 1, B::faceDownOnFaceUp},
        {P::anchorIndex + 6, {Down(H, 2), Up(C, 13), Up(S, 12)}, 2, B::runOrder},
        {P::anchorIndex + 2, {Up(C, 13), Up(D, 11)}, 1, B::runOrder},
        {P::deckIndex, {Down(C, 13), Down(D, 11)}, -1, B::nothing},
        {P::deckIndex, {Down(C, 13), Up(D, 11)}, 1, B::faceUpInStock},
        {P::drawIndex, {Up(C, 13), Up(C, 12)}, -1, B::nothing},
        {P::drawIndex, {Down(C, 13)}, 0, B::faceDownInWaste},
        {P::plainIndex, {Down(C, 13), Up(C, 13)}, -1, B::nothing},
    };
    for (const Case& c : cases) {
        // The fault's card counts from the bottom of the pile, with -1 when no rule is broken. A
        // king of clubs under a jack of diamonds gives 1: the king is fine, and the jack skips a
        // rank.
        R::Fault f = R::PileFault(c.pile, c.cards);
        EXPECT_EQ(f.card, c.card) << "pile " << c.pile;
        EXPECT_EQ(f.what, c.what) << "pile " << c.pile;
        EXPECT_EQ(static_cast<bool>(f), c.card >= 0);
    }
}

TEST(KlondikeRulesTest, EveryCardLiesInOnePileOrDuringADealInNone) {
    // Holds, for each card of the pack, how many piles it lies in, and one is the right count.
    // During a deal zero is accepted too, but two is still a fault.
    std::array<int, R::PACK_SIZE> seen;
    seen.fill(1);
    EXPECT_EQ(R::PackFault(seen, false), -1);
    int jackOfSpades = R::PackIndex(Up(S, 11));
    seen[static_cast<std::size_t>(jackOfSpades)] = 0;
    EXPECT_EQ(R::PackFault(seen, false), jackOfSpades) << "a card missing";
    EXPECT_EQ(R::PackFault(seen, true), -1) << "still in the dealer's hand";
    seen[static_cast<std::size_t>(jackOfSpades)] = 2;
    EXPECT_EQ(R::PackFault(seen, true), jackOfSpades) << "a card in two piles";
    EXPECT_EQ(R::PackIndex(Up(D, 1)), 0);
    EXPECT_EQ(R::PackIndex(Up(C, 13)), R::PACK_SIZE - 1);
}

} // namespace
} // namespace game::test
