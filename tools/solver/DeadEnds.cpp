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

namespace solver {
namespace {

using CardSet = std::uint64_t;

constexpr CardSet Bit(Card card) {
    return CardSet(1) << card;
}

// Card sets are four groups of thirteen bits, one per suit, from the ace up.
constexpr CardSet SUIT_BITS = (CardSet(1) << RANKS) - 1;

constexpr CardSet Group(CardSet set, int suit) {
    return (set >> (suit * RANKS)) & SUIT_BITS;
}

// The set with the same ranks in both suits of a colour: red (suits 0 and 1) or black (2 and 3).
constexpr CardSet Red(CardSet ranks) {
    return ranks | ranks << RANKS;
}
constexpr CardSet Black(CardSet ranks) {
    return ranks << (2 * RANKS) | ranks << (3 * RANKS);
}

// The cards that could go up if only the buried cards stay where they are: those below every
// buried card of their suit.
constexpr CardSet BelowBuried(CardSet buried) {
    CardSet free = 0;
    for (int suit = 0; suit < SUITS; ++suit) {
        const CardSet group = Group(buried, suit);
        // Bits under the lowest buried one, or all thirteen when none is buried.
        free |= (((group & (~group + 1)) - 1) & SUIT_BITS) << (suit * RANKS);
    }
    return free;
}

// The cards one of whose two takers (the cards of the other colour one rank up) is in `set`.
// Kings have none.
constexpr CardSet TakenByAny(CardSet set) {
    return Red((Group(set, 2) | Group(set, 3)) >> 1) | Black((Group(set, 0) | Group(set, 1)) >> 1);
}

// The cards both of whose takers are in `set`.
constexpr CardSet TakenByBoth(CardSet set) {
    return Red((Group(set, 2) & Group(set, 3)) >> 1) | Black((Group(set, 0) & Group(set, 1)) >> 1);
}

constexpr CardSet KINGS =
    Bit(MakeCard(0, KING)) | Bit(MakeCard(1, KING)) | Bit(MakeCard(2, KING)) | Bit(MakeCard(3, KING));
constexpr CardSet ALL_CARDS = (CardSet(1) << CARDS) - 1;

} // namespace

// The conditions only get easier to meet as the set grows, so the largest closed set is the union
// of all of them, and dropping cards that fail them, in any order, until none fails finds it. The
// sets are bit masks by suit, which lets the conditions be checked for all cards at once: a lower
// card of a card's suit that is not up is a buried card of that suit below it (buried cards are all
// in the columns), and a column's buried cards are those under the topmost card of the set there.
bool Position::HasStuckCard() const {
    // under[c]: the cards below c in its column.
    CardSet under[CARDS];
    // The cards that could ride on a run lifted from under them, each with the card under it, from
    // the bottom of each column up.
    Card rider[CARDS];
    Card carrier[CARDS];
    int riders = 0;
    // Per column: the index of its topmost card of the set (-1 when none).
    int top[COLUMNS];
    CardSet inColumns = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        const std::uint8_t* column = cards[k];
        const int n = length[k];
        CardSet below = 0;
        for (int i = 0; i < n; ++i) {
            under[column[i]] = below;
            below |= Bit(column[i]);
        }
        // A face-up card above the first one rides when the card under it takes it.
        for (int i = faceDown[k] + 1; i < n; ++i) {
            if (LiesOn(column[i - 1], column[i])) {
                rider[riders] = column[i];
                carrier[riders++] = column[i - 1];
            }
        }
        inColumns |= below;
        top[k] = n - 1;
    }
    CardSet set = inColumns & ~KINGS;
    // The cards outside the columns (up or in the stock and waste) other than kings: each can come
    // into a column only onto a card that takes it.
    const CardSet outside = ALL_CARDS & ~inColumns & ~KINGS;
    while (set != 0) {
        CardSet buried = 0;
        for (int k = 0; k < COLUMNS; ++k) {
            int i = top[k];
            while (i >= 0 && (set & Bit(cards[k][i])) == 0) {
                --i;
            }
            top[k] = i;
            if (i >= 0) {
                buried |= under[cards[k][i]];
            }
        }
        // An outside card both of whose takers are buried never comes into a column.
        const CardSet barred = outside & TakenByBoth(buried);
        CardSet left = set & ~BelowBuried(buried) & ~TakenByAny(ALL_CARDS & ~buried & ~barred);
        // A card that rides needs the card under it in the set; bottom up, a whole run goes at once.
        for (int r = 0; r < riders; ++r) {
            if ((left & Bit(carrier[r])) == 0) {
                left &= ~Bit(rider[r]);
            }
        }
        if (left == set) {
            break;
        }
        set = left;
    }
    return set != 0;
}

} // namespace solver
