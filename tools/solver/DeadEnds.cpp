// Dead ends: positions with a set of cards none of which can ever leave its column, so the game
// is lost there.
//
// Call a set S of column cards closed when, for each card of S, all of these hold while every card
// of S stays where it is:
// - it cannot leave on a run lifted from under it, except with the card under it: it is face
//   down, or the card under it is face down or does not take it (what lies under it never changes
//   while it stays), or the card under it is in S too;
// - it cannot go up: a lower card of its suit, not yet up, lies under a card of S, or the card
//   itself does (a foundation takes only a column's top card);
// - it cannot move to another column: it is not a king, and each of the two cards that could take
//   it lies under a card of S, or lies outside the columns (up, or in the stock and waste) and can
//   never come into one: it is not a king and both cards that could take it lie under cards of S.
// Suppose some card of S leaves; take the first move that lifts one, and the lowest card of S it
// lifts. Before that move all of S is in place, so every card under one of them is still buried,
// and a card outside the columns whose takers are all buried has had nowhere to come down to, so
// it is still outside. That card cannot ride on a card of S under it (it is the lowest lifted),
// nor on any other card (by the first rule), so it is the run's base and needs a way out of its
// own: none is open. So none ever leaves, and none of them reaches its foundation. The cards can
// block each other in a cycle across columns, so the test looks for the largest closed set: start
// from every candidate and drop the cards with a way out until none is left to drop. The solver
// asks at the start and after a run has moved on its own to turn up a card (see Solver.cpp).
#include "tools/solver/Position.h"

#include <bit>

namespace solver {
namespace {

using CardSet = std::uint64_t;

constexpr CardSet Bit(Card card) { return CardSet(1) << card; }

} // namespace

// Whether `card`, at index i of column k, could only leave by itself, never on a run from under it.
bool Position::Sits(int k, int i) const {
    return i <= faceDown[k] || !Takes(cards[k][i - 1], cards[k][i]);
}

bool Position::HasStuckCard() const {
    // under[c]: the cards below c in its column; lower[c], takers[c]: the cards that must not be
    // buried for c to have a way out (the lower cards of its suit not yet up, the two that take
    // it); carrier[c]: the card under c when c could ride on a run lifted from under it.
    CardSet under[CARDS];
    CardSet lower[CARDS];
    CardSet takers[CARDS];
    CardSet carrier[CARDS];
    CardSet set = 0;
    CardSet inColumns = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        CardSet below = 0;
        for (int i = 0; i < length[k]; ++i) {
            Card card = cards[k][i];
            under[card] = below;
            below |= Bit(card);
            inColumns |= Bit(card);
            int rank = RankOf(card);
            int suit = SuitOf(card);
            if (rank == KING) {
                continue;
            }
            // A card that can ride along on a run from under it needs that card in the set too.
            carrier[card] = Sits(k, i) ? 0 : Bit(cards[k][i - 1]);
            lower[card] = 0;
            for (int r = foundation[suit] + 1; r < rank; ++r) {
                lower[card] |= Bit(MakeCard(suit, r));
            }
            int firstSuit = IsRed(card) ? 2 : 0;
            takers[card] = Bit(MakeCard(firstSuit, rank + 1)) | Bit(MakeCard(firstSuit + 1, rank + 1));
            set |= Bit(card);
        }
    }
    // The cards outside the columns (up or in the stock and waste) other than kings: each can come
    // into a column only onto a card that takes it.
    CardSet outside = 0;
    CardSet outsideTakers[CARDS];
    for (int card = 0; card < CARDS; ++card) {
        if ((inColumns & Bit(Card(card))) == 0 && RankOf(Card(card)) != KING) {
            outside |= Bit(Card(card));
            int firstSuit = IsRed(Card(card)) ? 2 : 0;
            int rank = RankOf(Card(card));
            outsideTakers[card] = Bit(MakeCard(firstSuit, rank + 1)) | Bit(MakeCard(firstSuit + 1, rank + 1));
        }
    }
    for (bool changed = true; changed && set != 0;) {
        changed = false;
        CardSet buried = 0;
        for (CardSet rest = set; rest != 0; rest &= rest - 1) {
            buried |= under[std::countr_zero(rest)];
        }
        // An outside card both of whose takers are buried never comes into a column.
        CardSet barred = 0;
        for (CardSet rest = outside; rest != 0; rest &= rest - 1) {
            int card = std::countr_zero(rest);
            if ((outsideTakers[card] & ~buried) == 0) {
                barred |= Bit(Card(card));
            }
        }
        for (CardSet rest = set; rest != 0; rest &= rest - 1) {
            Card card = Card(std::countr_zero(rest));
            bool canGoUp = (lower[card] & buried) == 0 && (buried & Bit(card)) == 0;
            if (canGoUp || (takers[card] & ~buried & ~barred) != 0 || (carrier[card] & ~set) != 0) {
                set &= ~Bit(card);
                changed = true;
            }
        }
    }
    return set != 0;
}

} // namespace solver
