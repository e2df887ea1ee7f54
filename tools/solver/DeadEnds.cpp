// Dead ends: positions with a card that can never leave its column, so the game is lost there.
//
// A card is stuck for good when all of these hold while it stays where it is:
// - it cannot ride along on a run lifted from under it: it is face down, or the card under it is
//   face down or does not take it (what lies under it never changes while it stays);
// - it cannot go up: a lower card of its suit lies under it, or under another stuck card;
// - it cannot move to another column: it is not a king, and both cards that could take it lie
//   under it or under another stuck card.
// Take the first stuck card ever to leave: at that moment all the others are still in place, so
// none of its ways out is open. So none ever leaves, and none of them reaches its foundation.
#include "tools/solver/Position.h"

namespace solver {
namespace {

constexpr int KING = 13;

using CardSet = std::uint64_t;

constexpr CardSet Bit(Card card) { return CardSet(1) << card; }

bool Takes(Card lower, Card upper) {
    return RankOf(lower) == RankOf(upper) + 1 && IsRed(lower) != IsRed(upper);
}

} // namespace

// Whether `card`, at index i of column k, could only leave by itself, never on a run from under it.
bool Position::Sits(int k, int i) const {
    return i <= faceDown[k] || !Takes(cards[k][i - 1], cards[k][i]);
}

bool Position::HasStuckCard() const {
    // under[c]: the cards below c in its column.
    CardSet under[CARDS] = {};
    for (int k = 0; k < COLUMNS; ++k) {
        CardSet below = 0;
        for (int i = 0; i < length[k]; ++i) {
            under[cards[k][i]] = below;
            below |= Bit(cards[k][i]);
        }
    }
    CardSet stuck = 0;
    CardSet buried = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int k = 0; k < COLUMNS; ++k) {
            for (int i = 0; i < length[k]; ++i) {
                Card card = cards[k][i];
                if ((stuck & Bit(card)) != 0 || RankOf(card) == KING || !Sits(k, i)) {
                    continue;
                }
                CardSet closed = under[card] | buried;
                int suit = SuitOf(card);
                // The lowest card of its suit not yet up is the one that must go up first.
                bool upBlocked = false;
                for (int rank = foundation[suit] + 1; rank < RankOf(card) && !upBlocked; ++rank) {
                    upBlocked = (closed & Bit(MakeCard(suit, rank))) != 0;
                }
                int firstSuit = IsRed(card) ? 2 : 0;
                CardSet takers = Bit(MakeCard(firstSuit, RankOf(card) + 1)) | Bit(MakeCard(firstSuit + 1, RankOf(card) + 1));
                if (upBlocked && (takers & ~closed) == 0) {
                    stuck |= Bit(card);
                    buried |= under[card];
                    changed = true;
                }
            }
        }
    }
    return stuck != 0;
}

} // namespace solver
