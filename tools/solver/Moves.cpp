// Move generation for solver positions: which moves are worth trying, and in which order.
//
// Only moves that cannot be replaced by a better one are generated, so that an exhausted search
// still proves a table lost:
// - a whole run moves when that turns up a card; part of a run only to let the card under it go
//   up (otherwise it just swaps the run between two cards of one rank and colour);
// - a column is emptied only when no column is empty yet, and only together with the king that
//   goes into it: until a king comes, the empty column could not be used, so the emptying can wait;
// - foundation cards come down only in chains that stay down (see AddChains): a card brought down
//   lands on a card that takes it, where it would go straight back up on its own;
// - in draw-one a stock or waste card goes to a column only together with a card laid on it:
//   every stock card can be reached at any time, so laying it down can wait until it is needed;
// - a card that is safe on its foundation never comes down;
// - a stock or waste card is never laid alone on a column where it would go straight up: that is
//   the same as playing it up, which is tried too.
#include "tools/solver/Position.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace solver {
namespace {

constexpr int PRIORITY_UP_AND_UNCOVER = 200;
constexpr int PRIORITY_UNCOVER = 150;
constexpr int PRIORITY_COLUMN_UP = 140;
constexpr int PRIORITY_TALON_UP = 130;
constexpr int PRIORITY_KING_IN = 120;
constexpr int PRIORITY_EXPOSE_FOR_UP = 110;
constexpr int PRIORITY_TALON_DOWN = 100;
constexpr int PRIORITY_TALON_KING = 90;
constexpr int PRIORITY_FOUNDATION_DOWN = 20;

// Insertion sort: the lists are short, and equal priorities keep their order.
void SortBestFirst(std::vector<Move>& moves, std::size_t first) {
    for (std::size_t i = first + 1; i < moves.size(); ++i) {
        Move move = moves[i];
        std::size_t j = i;
        for (; j > first && moves[j - 1].priority < move.priority; --j) {
            moves[j] = moves[j - 1];
        }
        moves[j] = move;
    }
}

Move Single(MoveKind kind, int from, int to, int index, int priority) {
    Move move;
    move.Add({kind, std::uint8_t(from), std::uint8_t(to), std::uint8_t(index)});
    move.priority = std::uint8_t(priority);
    return move;
}

Move WithThen(const Move& first, MoveKind kind, int from, int to, int index) {
    Move move = first;
    move.Add({kind, std::uint8_t(from), std::uint8_t(to), std::uint8_t(index)});
    return move;
}

} // namespace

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
    AddTalonMoves(ctx, out, chains);
    if (CanBringDown(ctx)) {
        ChainPath path;
        path.chains = &chains;
        LaidCards laid;
        ChainTable table = StartChain(ctx);
        AddChains(ctx, table, path, laid, out);
    }
    SortBestFirst(out, first);
}

inline int Position::Target(Card card, int from, const MoveContext& ctx) const {
    if (RankOf(card) == KING) {
        // Empty columns are all alike: trying the first is enough.
        return ctx.empty;
    }
    return TakerColumn(card, ctx.tops, ctx.topColumn, from);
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

// The cards that could be laid on `base` once `first` has put it on column `target`. A run taken
// from the middle of a column would only swap `base` with its twin there, which helps only when
// the twin can go up; a card taken from a foundation starts a chain (see AddChains).
void Position::AddFollowUps(const Move& first, int target, Card base, const MoveContext& ctx,
                            std::vector<Move>& out, ChainSteps& chains) const {
    const int rank = RankOf(base) - 1;
    const int firstSuit = IsRed(base) ? 2 : 0;
    bool fromFoundation = false;
    for (int suit = firstSuit; rank > 0 && suit < firstSuit + 2; ++suit) {
        Card card = MakeCard(suit, rank);
        if (int place = PlaceOf(card, ctx); place > 0) {
            if (((ctx.places >> place) & 1) != 0) {
                // Taking the first card out of the talon moves the later ones up by one.
                bool shifted = first.steps[0].kind == MoveKind::TalonToColumn && place > first.steps[0].from;
                out.push_back(WithThen(first, MoveKind::TalonToColumn, place - shifted, target, 0));
            }
        } else if (foundation[suit] == rank) {
            fromFoundation = true;
        } else if (int c = ColumnOf(card); c >= 0 && c != target) {
            int i = IndexOf(card);
            if (i == faceDown[c] || ctx.Next(cards[c][i - 1])) {
                out.push_back(WithThen(first, MoveKind::ColumnToColumn, c, target, i));
            }
        }
    }
    // A foundation card laid on it stays only with a card laid on it in turn, or on the card
    // brought down after it: a chain (see AddChains).
    if (fromFoundation) {
        ChainTable table = StartChain(ctx);
        const int under = table.Lay(base, target);
        table.taken = first.steps[0].from;
        ChainPath path;
        path.chains = &chains;
        path.steps[path.count++] = first.steps[0];
        LaidCards laid;
        laid.Lay(base, false, under);
        AddChains(ctx, table, path, laid, out);
    }
}

void Position::AddTalonMoves(const MoveContext& ctx, std::vector<Move>& out, ChainSteps& chains) const {
    for (Places rest = ctx.places; rest != 0; rest &= rest - 1) {
        int place = std::countr_zero(rest);
        Card card = talon[place - 1];
        if (ctx.Next(card)) {
            out.push_back(Single(MoveKind::TalonToFoundation, place, 0, 0, PRIORITY_TALON_UP));
        }
        int priority = RankOf(card) == KING ? PRIORITY_TALON_KING : PRIORITY_TALON_DOWN;
        if (const int to = Target(card, NO_COLUMN, ctx); to >= 0) {
            Move move = Single(MoveKind::TalonToColumn, place, to, 0, priority);
            if (drawCount == 1) {
                AddFollowUps(move, to, card, ctx, out, chains);
            } else if (!LaidDownGoesUp(card, to)) {
                out.push_back(move);
            }
        }
    }
}

// Brings foundation cards down in chains. A card brought down lands on a column's top card that
// takes it (a king in an empty column), and there it is a next card of its suit lying on a card
// that takes it, so it goes straight back up unless it stays covered, or the card under it on the
// foundation comes down too. So a chain brings down cards, each onto a top card (maybe one
// brought down before it), and ends with a card from a column or the stock laid on one of them;
// only chains where every card brought down stays down are kept (any other leaves the same table
// as the chain without the cards that go back up, which is tried too). A king brought down into an
// empty column stays there on its own.
//
// `table` is what the steps of `path` have left, whose cards laid so far are `laid`; the rest of the
// position is as here (`ctx` is its context): a chain takes no card from a column before its last
// step, and in draw-one at most one from the stock, first. A column card laid last takes with it
// whatever the chain laid on its column, which keeps lying where it lay.
void Position::AddChains(const MoveContext& ctx, ChainTable& table, ChainPath& path, LaidCards& laid,
                         std::vector<Move>& out) const {
    // A chain ends with a card laid on one of its cards brought down (in draw-one a stock card laid
    // first is followed up by AddFollowUps instead).
    if (path.count > 0 && path.steps[path.count - 1].kind == MoveKind::FoundationToColumn) {
        for (int j = 0; j < laid.count; ++j) {
            const Card base = laid.cards[j];
            if (((table.tops >> base) & 1) == 0 || RankOf(base) == 1) {
                continue;
            }
            const int target = table.topColumn[base];
            const int firstSuit = IsRed(base) ? 2 : 0;
            for (int suit = firstSuit; suit < firstSuit + 2; ++suit) {
                const Card card = MakeCard(suit, RankOf(base) - 1);
                // A card that would go straight up from there (the next card of its suit) makes
                // the chain go back up.
                if (table.foundation[suit] == RankOf(card) - 1) {
                    continue;
                }
                Step last;
                if (int place = PlaceOf(card, ctx); place > 0) {
                    // (Not the stock card that this chain laid first.)
                    if (((ctx.places >> place) & 1) == 0 || place == table.taken) {
                        continue;
                    }
                    if (table.taken > 0 && place > table.taken) {
                        --place;
                    }
                    last = {MoveKind::TalonToColumn, std::uint8_t(place), std::uint8_t(target), 0};
                } else if (int c = ColumnOf(card); c >= 0 && c != target) {
                    const int i = IndexOf(card);
                    if (i != faceDown[c]) {
                        const Card under = cards[c][i - 1];
                        if (table.foundation[SuitOf(under)] != RankOf(under) - 1) {
                            continue;
                        }
                    }
                    last = {MoveKind::ColumnToColumn, std::uint8_t(c), std::uint8_t(target), std::uint8_t(i)};
                } else {
                    continue;
                }
                if (laid.AllStay(j)) {
                    path.Emit(last, out);
                }
            }
        }
    }
    // Room for one more card brought down and the card laid on it.
    if (path.count + 2 > MAX_STEPS) {
        return;
    }
    for (int suit = 0; suit < SUITS; ++suit) {
        const int height = table.foundation[suit];
        if (height == 0) {
            continue;
        }
        const Card card = MakeCard(suit, height);
        // A card that is safe up there would only come straight back.
        if (IsSafeOn(card, table.foundation)) {
            continue;
        }
        // The column Target would choose.
        const int to = RankOf(card) == KING ? (table.empty == 0 ? -1 : std::countr_zero(table.empty))
                                            : TakerColumn(card, table.tops, table.topColumn, NO_COLUMN);
        if (to < 0) {
            continue;
        }
        const int under = table.topCard[to];
        if (SwapsWithLast(path, laid, table, card, under)) {
            continue;
        }
        const Step down = {MoveKind::FoundationToColumn, std::uint8_t(suit), std::uint8_t(to), 0};
        laid.Lay(card, true, under);
        if (under < 0 && laid.AllStay(-1)) {
            // A king in an empty column stays on its own: the chain may end here.
            path.Emit(down, out);
        }
        // Played on the table in place, and taken back after.
        const std::uint64_t tops = table.tops;
        const unsigned empty = table.empty;
        table.Lay(card, to);
        --table.foundation[suit];
        path.steps[path.count++] = down;
        AddChains(ctx, table, path, laid, out);
        --path.count;
        ++table.foundation[suit];
        table.empty = empty;
        table.topCard[to] = std::int8_t(under);
        table.tops = tops;
        --laid.count;
    }
}

// Appends the chain so far with `last` as one move.
void Position::ChainPath::Emit(const Step& last, std::vector<Move>& out) const {
    Move move;
    move.priority = PRIORITY_FOUNDATION_DOWN;
    const int total = count + 1;
    if (total <= Move::INLINE) {
        for (int i = 0; i < count; ++i) {
            move.Add(steps[i]);
        }
        move.Add(last);
    } else {
        move.count = std::uint8_t(total);
        move.chain = std::uint32_t(chains->size());
        chains->insert(chains->end(), steps, steps + count);
        chains->push_back(last);
    }
    out.push_back(move);
}

// Two cards brought down one after the other, of different suits, neither landing on or able to
// take the other, leave the same table in either order; only the order with the smaller suit first
// is followed. Brought down by card `card` onto `under` after the chain's last step: whether the
// other order is followed instead, which holds when `card` could have come down just before the
// last card, to the same place.
bool Position::SwapsWithLast(const ChainPath& path, const LaidCards& laid, const ChainTable& table, Card card, int under) {
    if (path.count == 0 || path.steps[path.count - 1].kind != MoveKind::FoundationToColumn || laid.count == 0) {
        return false;
    }
    const Card last = laid.cards[laid.count - 1];
    const int lastUnder = laid.under[laid.count - 1];
    if (SuitOf(card) >= SuitOf(last) || RankOf(card) == KING || RankOf(last) == KING || under == int(last) ||
        Takes(card, last) || (lastUnder >= 0 && Takes(Card(lastUnder), card))) {
        return false;
    }
    // Before the last card came down, its suit stood one higher: the card must not have been safe.
    std::uint8_t before[SUITS];
    std::memcpy(before, table.foundation, sizeof before);
    ++before[SuitOf(last)];
    return !IsSafeOn(card, before);
}

Position::ChainTable Position::StartChain(const MoveContext& ctx) const {
    ChainTable table;
    std::memcpy(table.foundation, foundation, sizeof foundation);
    table.tops = ctx.tops;
    std::memcpy(table.topColumn, ctx.topColumn, sizeof table.topColumn);
    table.empty = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        table.topCard[k] = std::int8_t(length[k] > 0 ? int(cards[k][length[k] - 1]) : -1);
        if (length[k] == 0) {
            table.empty |= 1u << k;
        }
    }
    return table;
}

// A chain needs a foundation card to start it and one to end it: a king for an empty column, or
// a card on which a stock card within reach or a column card that could end a chain could be laid.
bool Position::CanBringDown(const MoveContext& ctx) const {
    bool start = false;
    for (int suit = 0; suit < SUITS && !start; ++suit) {
        start = foundation[suit] > 0 && !IsSafe(MakeCard(suit, foundation[suit])) &&
                Target(MakeCard(suit, foundation[suit]), NO_COLUMN, ctx) >= 0;
    }
    if (!start) {
        return false;
    }
    std::uint64_t within = 0;
    for (Places rest = ctx.places; rest != 0; rest &= rest - 1) {
        within |= std::uint64_t(1) << talon[std::countr_zero(rest) - 1];
    }
    // A column card ends a chain when its run turns up a card or empties the column, or bares a
    // next card.
    for (int k = 0; k < COLUMNS; ++k) {
        if (length[k] > faceDown[k]) {
            within |= std::uint64_t(1) << cards[k][faceDown[k]];
        }
        for (std::uint32_t rest = ctx.exposes[k]; rest != 0; rest &= rest - 1) {
            within |= std::uint64_t(1) << cards[k][std::countr_zero(rest)];
        }
    }
    for (int suit = 0; suit < SUITS; ++suit) {
        const int height = foundation[suit];
        if (height == RANKS && ctx.empty >= 0) {
            return true;
        }
        // A card of the other colour below the foundation's top card lies on one of its cards.
        const int other = suit < 2 ? 2 : 0;
        const std::uint64_t below = (std::uint64_t(1) << std::max(0, height - 1)) - 1;
        if ((((within >> (other * RANKS)) | (within >> ((other + 1) * RANKS))) & below) != 0) {
            return true;
        }
    }
    return false;
}

// Whether every card laid stays where it is, once a card that does not go up is laid on card
// `coveredLast` (-1: none): a card stays when a card that stays lies on it, when it is a king
// brought down into an empty column, or when it was brought down and the card under it on the
// foundation was brought down too and stays. What holds a card was laid after it, so one pass from
// the last card back settles them all.
bool Position::LaidCards::AllStay(int coveredLast) const {
    std::uint64_t heldBelow = 0;
    std::uint64_t downAndStays = 0;
    for (int k = count - 1; k >= 0; --k) {
        const Card card = cards[k];
        const bool stays = k == coveredLast || (fromFoundation[k] && under[k] < 0) || ((heldBelow >> card) & 1) != 0 ||
                           (fromFoundation[k] && RankOf(card) > 1 && ((downAndStays >> (card - 1)) & 1) != 0);
        if (!stays) {
            return false;
        }
        if (under[k] >= 0) {
            heldBelow |= std::uint64_t(1) << under[k];
        }
        if (fromFoundation[k]) {
            downAndStays |= std::uint64_t(1) << card;
        }
    }
    return true;
}

} // namespace solver
