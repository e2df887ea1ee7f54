// Move generation for solver positions: which moves are worth trying, and in which order.
//
// Only moves that cannot be replaced by a better one are generated, so that an exhausted search
// still proves a table lost:
// - a whole run moves when that turns up a card; part of a run only to let the card under it go
//   up (otherwise it just swaps the run between two cards of one rank and colour);
// - a column is emptied only when no column is empty yet, and only together with the king that
//   goes into it: until a king comes, the empty column could not be used, so the emptying can wait;
// - foundation cards come down only in chains that stay down (see AddChains in Chains.cpp): a card brought
// down
//   lands on a card that takes it, where it would go straight back up on its own;
// - in draw-one a stock or waste card goes to a column only in a chain that ends with a column
//   card laid on it or on a card laid after it (see AddDrawOneChains): every stock card can be
//   reached at any time, so laying it down can wait until a card is laid on it;
// - a card that is safe on its foundation never comes down;
// - a stock or waste card is never laid alone on a column where it would go straight up: that is
//   the same as playing it up, which is tried too.
#include "tools/solver/MoveParts.h"
#include "tools/solver/Position.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace solver {
using namespace moves;

Position::Places Position::ReachablePlaces() const {
    const int n = talonLength;
    if (n == 0) {
        return 0;
    }
    if (drawCount == 1) {
        return ((Places(1) << (n + 1)) - 1) & ~Places(1);
    }
    Places places = Places(1) << n;
    if (wastePos > 0) {
        places |= Places(1) << wastePos;
    }
    for (int q = wastePos + 3; q < n; q += 3) {
        places |= Places(1) << q;
    }
    for (int q = 3; q < n; q += 3) {
        places |= Places(1) << q;
    }
    return places;
}

Position::MoveContext Position::Context() const {
    MoveContext ctx;
    ctx.places = ReachablePlaces();
    std::memset(ctx.exposes, 0, sizeof ctx.exposes);
    // The next card of each suit; when it lies under face-up cards, the part from the card above it
    // may move so that it can go up.
    for (int suit = 0; suit < SUITS; ++suit) {
        if (foundation[suit] == RANKS) {
            continue;
        }
        Card card = MakeCard(suit, foundation[suit] + 1);
        ctx.next |= std::uint64_t(1) << card;
        if (int k = ColumnOf(card); k >= 0 && IndexOf(card) + 1 < length[k]) {
            ctx.exposes[k] |= std::uint32_t(1) << (IndexOf(card) + 1);
        }
    }
    ctx.tops = topMask;
    // From the last column down, so that the first empty column is the one left in `empty`.
    for (int b = COLUMNS - 1; b >= 0; --b) {
        const int n = length[b];
        if (n == 0) {
            ctx.empty = b;
            ctx.emptyColumns |= 1u << b;
            continue;
        }
        ctx.topColumn[cards[b][n - 1]] = std::uint8_t(b);
    }
    for (int q = 1; q <= talonLength; ++q) {
        ctx.place[talon[q - 1]] = std::uint8_t(q);
    }
    return ctx;
}

void Position::GenerateMoves(std::vector<Move>& out, ChainSteps& chains) const {
    const std::size_t first = out.size();
    const MoveContext ctx = Context();
    AddColumnMoves(ctx, out);
    AddTalonMoves(ctx, out);
    if (drawCount == 1) {
        AddDrawOneChains(ctx, out, chains);
    } else if (CanBringDown(ctx)) {
        ChainPath path;
        path.chains = &chains;
        LaidCards laid;
        ChainTable table = StartChain(ctx);
        AddChains(ctx, table, path, laid, out);
    }
    SortBestFirst(out, first);
}

// Two columns can take the card only when their top cards are twins (same rank and colour). Either
// choice leads to the same game: the run laid on one twin can move over to the other in a single
// move and back, and every position keeps such a run on the smaller twin. So the smaller twin it
// is, when it is a top card.
int Position::TakerColumn(Card card, std::uint64_t tops, const std::uint8_t* topColumn, int from) {
    const Card smaller = SmallerTaker(card);
    for (const Card taker : {smaller, Card(smaller + RANKS)}) {
        if (((tops >> taker) & 1) != 0 && topColumn[taker] != from) {
            return topColumn[taker];
        }
    }
    return -1;
}

void Position::AddColumnMoves(const MoveContext& ctx, std::vector<Move>& out) const {
    for (int a = 0; a < COLUMNS; ++a) {
        if (length[a] == 0) {
            continue;
        }
        const int down = faceDown[a];
        const int top = length[a] - 1;
        if (ctx.Next(cards[a][top])) {
            bool uncovers = top == down && down > 0;
            int priority = uncovers ? PRIORITY_UP_AND_UNCOVER : PRIORITY_COLUMN_UP;
            out.push_back(Single(MoveKind::ColumnToFoundation, a, 0, 0, priority));
        }
        if (top < down) {
            continue;
        }
        // The whole face-up run, to turn up the card under it or to empty the column.
        if (down == 0) {
            if (RankOf(cards[a][0]) != KING && ctx.empty < 0) {
                AddEmptyingMoves(a, ctx, out);
            }
        } else {
            if (const int to = Target(cards[a][down], a, ctx); to >= 0) {
                out.push_back(Single(MoveKind::ColumnToColumn, a, to, down, PRIORITY_UNCOVER + down));
            }
        }
        // Part of it, to let the card under the part go up.
        for (std::uint32_t rest = ctx.exposes[a]; rest != 0; rest &= rest - 1) {
            int i = std::countr_zero(rest);
            if (const int to = Target(cards[a][i], a, ctx); to >= 0) {
                Move first = Single(MoveKind::ColumnToColumn, a, to, i, PRIORITY_EXPOSE_FOR_UP);
                out.push_back(WithThen(first, MoveKind::ColumnToFoundation, a, 0, 0));
            }
        }
    }
}

void Position::AddEmptyingMoves(int a, const MoveContext& ctx, std::vector<Move>& out) const {
    if (const int to = Target(cards[a][0], a, ctx); to >= 0) {
        AddKingFollowUps(Single(MoveKind::ColumnToColumn, a, to, 0, PRIORITY_KING_IN), a, ctx, out);
    }
}

// The kings that could go into column `target` once `first` has emptied it.
void Position::AddKingFollowUps(const Move& first, int target, const MoveContext& ctx,
                                std::vector<Move>& out) const {
    for (int suit = 0; suit < SUITS; ++suit) {
        Card king = MakeCard(suit, KING);
        if (int place = PlaceOf(king, ctx); place > 0) {
            if (((ctx.places >> place) & 1) != 0) {
                out.push_back(WithThen(first, MoveKind::TalonToColumn, place, target, 0));
            }
        } else if (foundation[suit] == KING && !IsSafe(king)) {
            out.push_back(WithThen(first, MoveKind::FoundationToColumn, suit, target, 0));
        } else if (int c = ColumnOf(king); c >= 0 && c != target && IndexOf(king) > 0) {
            out.push_back(WithThen(first, MoveKind::ColumnToColumn, c, target, IndexOf(king)));
        }
    }
}

void Position::AddTalonMoves(const MoveContext& ctx, std::vector<Move>& out) const {
    // From the stock's end back: in draw-three the waste ends where the last card taken lay, so the
    // same cards taken from the back first leave a shorter waste, which reaches more (see
    // Position::Reach). Found first, those positions make the ones with the longer waste seen
    // before they are searched: the lost searches measured met 7 to 19 % fewer positions.
    for (Places rest = ctx.places; rest != 0;) {
        const int place = 63 - std::countl_zero(rest);
        rest &= ~(Places(1) << place);
        Card card = talon[place - 1];
        if (ctx.Next(card)) {
            out.push_back(Single(MoveKind::TalonToFoundation, place, 0, 0, PRIORITY_TALON_UP));
        }
        // In draw-one a stock card comes down only as part of a chain (see AddDrawOneChains).
        if (drawCount == 1) {
            continue;
        }
        int priority = RankOf(card) == KING ? PRIORITY_TALON_KING : PRIORITY_TALON_DOWN;
        if (const int to = Target(card, NO_COLUMN, ctx); to >= 0 && !LaidDownGoesUp(card, to)) {
            out.push_back(Single(MoveKind::TalonToColumn, place, to, 0, priority));
        }
    }
}

} // namespace solver
