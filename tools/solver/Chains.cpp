// Chains of foundation cards brought down, in draw three and, with the stock's cards, in draw one.
#include "tools/solver/MoveParts.h"
#include "tools/solver/Position.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace solver {
using namespace moves;

// Brings foundation cards down in chains. A card brought down lands on a column's top card that
// takes it (a king in an empty column), and there it is a next card of its suit lying on a card
// that takes it, so it goes straight back up unless it stays covered, or the card under it on the
// foundation comes down too. So a chain brings down cards, each onto a top card (maybe one
// brought down before it), and ends with a card from a column or the stock laid on one of them;
// only chains where every card brought down stays down are kept (any other leaves the same table
// as the chain without the cards that go back up, which is tried too). A king brought down into an
// empty column stays there on its own.
//
// Draw-three only (draw-one builds its chains in AddDrawOneChains). `table` is what the steps of
// `path` have left, whose cards laid so far are `laid`; the rest of the position is as here (`ctx`
// is its context): a chain takes no card from a column or the stock before its last step. A column
// card laid last takes with it whatever the chain laid on its column, which keeps lying where it
// lay.
void Position::AddChains(const MoveContext& ctx, ChainTable& table, ChainPath& path, LaidCards& laid,
                         std::vector<Move>& out) const {
    // A chain ends with a card laid on one of its cards brought down.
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
                // A card that would go straight up from there (the next card of its suit, with
                // nothing on it) makes the chain go back up.
                const bool next = table.foundation[suit] == RankOf(card) - 1;
                Step last;
                if (int place = PlaceOf(card, ctx); place > 0) {
                    if (next || ((ctx.places >> place) & 1) == 0) {
                        continue;
                    }
                    last = {MoveKind::TalonToColumn, std::uint8_t(place), std::uint8_t(target), 0};
                } else if (int c = ColumnOf(card); c >= 0 && c != target) {
                    const int i = IndexOf(card);
                    if (next && table.topCard[c] == int(card)) {
                        continue;
                    }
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
                    path.Emit(last, PRIORITY_FOUNDATION_DOWN, out);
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
            path.Emit(down, PRIORITY_FOUNDATION_DOWN, out);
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

// Draw-one chains. Every stock card can be reached at any time, so a stock card laid on a column
// with nothing on it could as well wait in the stock until a card is laid on it; and a foundation
// card brought down with nothing on it goes straight back up unless the card under it on its
// foundation came down too. So in draw-one the cards from the stock and the foundations come down
// only in chains that end with a column card laid on one of them (the run it carries turns up a
// card, empties its column or bares a next card): every card laid lies under one laid after it, or
// is a foundation card whose lower neighbour came down too. Such a chain is built backwards from
// its end: the column card needs a card to lie on, each card laid needs a place (a column's top
// card, a king an empty column, or another card laid), and a foundation card needs every card
// above it on its foundation brought down as well. Laid in order of falling rank, the cards of a
// chain always find their place free and their foundation card on top.

// What a draw-one chain being built has laid so far.
struct Position::DrawOneChain {
    // Per card laid: what it lies on: a card, or TOP + column for a column's top card or an empty
    // column.
    static constexpr int TOP = 64;
    std::int8_t on[CARDS];
    std::uint64_t laid = 0;
    // Laid cards that have no place yet.
    std::uint64_t placeless = 0;
    // Cards (laid or columns' top cards) that already carry a laid card.
    std::uint64_t carrying = 0;
    // Empty columns that a king laid already takes (bit k: column k).
    unsigned usedEmpty = 0;
    // The foundations' heights once the chain's foundation cards are down.
    std::uint8_t height[SUITS];
    // How many cards the chain lays before the column card that ends it.
    int count = 0;
};

void Position::AddDrawOneChains(const MoveContext& ctx, std::vector<Move>& out, ChainSteps& chains) const {
    std::uint64_t free = talonMask;
    for (int suit = 0; suit < SUITS; ++suit) {
        free |= ((std::uint64_t(1) << foundation[suit]) - 1) << (suit * RANKS);
    }
    const unsigned empty = ctx.emptyColumns;
    for (int c = 0; c < COLUMNS; ++c) {
        for (int i = faceDown[c]; i < length[c]; ++i) {
            const Card card = cards[c][i];
            if (RankOf(card) == KING) {
                continue;
            }
            // A card lying on a face-up card ends a chain only when that one can go up after it.
            if (i > faceDown[c]) {
                const Card under = cards[c][i - 1];
                if (RankOf(under) - 1 > foundation[SuitOf(under)]) {
                    continue;
                }
            }
            const Card smaller = SmallerTaker(card);
            for (const Card base : {smaller, Card(smaller + RANKS)}) {
                if (((free >> base) & 1) == 0) {
                    continue;
                }
                DrawOneChain chain;
                std::memcpy(chain.height, foundation, sizeof chain.height);
                chain.carrying = std::uint64_t(1) << base;
                LayForChain(chain, base);
                PlaceChainCards(ctx, chain, free, empty, c, i, base, out, chains);
            }
        }
    }
}

// Adds `card` (from the stock or a foundation) to the chain; a foundation card brings the cards
// above it on its foundation with it.
void Position::LayForChain(DrawOneChain& chain, Card card) const {
    const int suit = SuitOf(card);
    for (int rank = RankOf(card); rank <= chain.height[suit]; ++rank) {
        const Card above = MakeCard(suit, rank);
        chain.laid |= std::uint64_t(1) << above;
        chain.placeless |= std::uint64_t(1) << above;
        ++chain.count;
    }
    if (((talonMask >> card) & 1) != 0) {
        chain.laid |= std::uint64_t(1) << card;
        chain.placeless |= std::uint64_t(1) << card;
        ++chain.count;
    } else {
        chain.height[suit] = std::uint8_t(std::min<int>(chain.height[suit], RankOf(card) - 1));
    }
}

// Finds a place for each of the chain's placeless cards in turn; once every card has one, lays the
// chain with column `from`'s card at `index` on `base`.
void Position::PlaceChainCards(const MoveContext& ctx, DrawOneChain& chain, std::uint64_t free,
                               unsigned empty, int from, int index, Card base, std::vector<Move>& out,
                               ChainSteps& chains) const {
    if (chain.placeless == 0) {
        EmitDrawOneChain(ctx, chain, from, index, base, out, chains);
        return;
    }
    // The card with the fewest places open goes first, and a card with none ends this chain now.
    Card card = Card(0);
    int fewest = 3;
    const std::uint64_t open = (topMask | chain.laid | free) & ~chain.carrying;
    for (std::uint64_t rest = chain.placeless; rest != 0 && fewest > 0; rest &= rest - 1) {
        const Card placeless = Card(std::countr_zero(rest));
        const int places = RankOf(placeless) == KING ? int((empty & ~chain.usedEmpty) != 0)
                                                     : TwoBitCount(open & LayersUnder(placeless));
        if (places < fewest) {
            fewest = places;
            card = placeless;
        }
    }
    if (fewest == 0) {
        return;
    }
    const std::uint64_t bit = std::uint64_t(1) << card;
    chain.placeless &= ~bit;
    if (RankOf(card) == KING) {
        // Empty columns are all alike: the first one left will do.
        const unsigned left = empty & ~chain.usedEmpty;
        if (left != 0) {
            const int column = std::countr_zero(left);
            chain.on[card] = std::int8_t(DrawOneChain::TOP + column);
            chain.usedEmpty |= 1u << column;
            PlaceChainCards(ctx, chain, free, empty, from, index, base, out, chains);
            chain.usedEmpty &= ~(1u << column);
        }
    } else {
        const Card smaller = SmallerTaker(card);
        for (const Card taker : {smaller, Card(smaller + RANKS)}) {
            const std::uint64_t takerBit = std::uint64_t(1) << taker;
            if ((chain.carrying & takerBit) != 0) {
                continue;
            }
            if ((topMask & takerBit) != 0) {
                chain.on[card] = std::int8_t(DrawOneChain::TOP + ctx.topColumn[taker]);
            } else if ((chain.laid & takerBit) != 0) {
                chain.on[card] = std::int8_t(taker);
            } else if ((free & takerBit) != 0) {
                chain.on[card] = std::int8_t(taker);
                DrawOneChain before = chain;
                chain.carrying |= takerBit;
                LayForChain(chain, taker);
                PlaceChainCards(ctx, chain, free, empty, from, index, base, out, chains);
                chain = before;
                continue;
            } else {
                continue;
            }
            chain.carrying |= takerBit;
            PlaceChainCards(ctx, chain, free, empty, from, index, base, out, chains);
            chain.carrying &= ~takerBit;
        }
    }
    chain.placeless |= bit;
}

// Lays a chain whose every card has its place, if the column card that ends it may go: the card
// bared under it must then be able to go up, and it must not go straight up itself.
void Position::EmitDrawOneChain(const MoveContext& ctx, const DrawOneChain& chain, int from, int index,
                                Card base, std::vector<Move>& out, ChainSteps& chains) const {
    const Card end = cards[from][index];
    if (index > faceDown[from]) {
        const Card under = cards[from][index - 1];
        if (chain.height[SuitOf(under)] != RankOf(under) - 1) {
            return;
        }
    }
    // Every foundation card laid must not be safe where it would go back: it would only come
    // straight back.
    for (int suit = 0; suit < SUITS; ++suit) {
        if (chain.height[suit] < foundation[suit] &&
            IsSafeOn(MakeCard(suit, chain.height[suit] + 1), chain.height)) {
            return;
        }
    }
    // The column card must not be a next card left on top: it would go straight up.
    const bool alone = index + 1 == length[from] && (chain.carrying & (std::uint64_t(1) << end)) == 0;
    if (alone && chain.height[SuitOf(end)] == RankOf(end) - 1) {
        return;
    }
    if (chain.count + 1 > MAX_STEPS) {
        return;
    }
    // In order of falling rank every card's place is laid before it, so the column of each card
    // laid (the one its pile stands on) is known by the time it is laid.
    std::int8_t columnOf[CARDS];
    ChainPath path;
    path.chains = &chains;
    bool down = false;
    // The talon places taken so far, in the order taken: a later place is one less for each
    // earlier one taken.
    int taken[MAX_STEPS];
    int takenCount = 0;
    for (int rank = RANKS; rank >= 1; --rank) {
        std::uint64_t ofRank = chain.laid & RANK_CARDS[rank];
        for (; ofRank != 0; ofRank &= ofRank - 1) {
            const Card card = Card(std::countr_zero(ofRank));
            const int on = chain.on[card];
            const int to = on >= DrawOneChain::TOP ? on - DrawOneChain::TOP : columnOf[on];
            columnOf[card] = std::int8_t(to);
            if (((talonMask >> card) & 1) != 0) {
                const int place = ctx.place[card];
                int shifted = place;
                for (int t = 0; t < takenCount; ++t) {
                    shifted -= taken[t] < place;
                }
                taken[takenCount++] = place;
                path.steps[path.count++] = {MoveKind::TalonToColumn, std::uint8_t(shifted), std::uint8_t(to),
                                            0};
            } else {
                path.steps[path.count++] = {MoveKind::FoundationToColumn, std::uint8_t(SuitOf(card)),
                                            std::uint8_t(to), 0};
                down = true;
            }
        }
    }
    const int target = columnOf[base];
    if (target == from) {
        return;
    }
    // A chain of stock cards only ranks as a stock card laid down (a king first when one is laid).
    const int priority = down                                   ? PRIORITY_FOUNDATION_DOWN
                         : (chain.laid & RANK_CARDS[KING]) != 0 ? PRIORITY_TALON_KING
                                                                : PRIORITY_TALON_DOWN;
    path.Emit({MoveKind::ColumnToColumn, std::uint8_t(from), std::uint8_t(target), std::uint8_t(index)},
              priority, out);
}

// Appends the chain so far with `last` as one move.
void Position::ChainPath::Emit(const Step& last, int priority, std::vector<Move>& out) const {
    Move move;
    move.priority = std::uint8_t(priority);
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
bool Position::SwapsWithLast(const ChainPath& path, const LaidCards& laid, const ChainTable& table, Card card,
                             int under) {
    if (path.count == 0 || path.steps[path.count - 1].kind != MoveKind::FoundationToColumn ||
        laid.count == 0) {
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
    table.empty = ctx.emptyColumns;
    for (int k = 0; k < COLUMNS; ++k) {
        table.topCard[k] = std::int8_t(length[k] > 0 ? int(cards[k][length[k] - 1]) : -1);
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
        const bool stays = k == coveredLast || (fromFoundation[k] && under[k] < 0) ||
                           ((heldBelow >> card) & 1) != 0 ||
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
