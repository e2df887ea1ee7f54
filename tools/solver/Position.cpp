// Solver positions: building one from a table, packing, playing moves, safe foundation play, hashing.
#include "tools/solver/Position.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace solver {
namespace {

constexpr std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Random words for the column hashes: one per face-up card and height, the same in every column,
// and one per column and face-down count (none for a column without face-down cards), since
// face-down cards never move and so a column's place and count name them.
struct HashWords {
    std::uint64_t up[MAX_COLUMN][CARDS] = {};
    std::uint64_t down[COLUMNS][MAX_COLUMN + 1] = {};
};

constexpr HashWords MakeHashWords() {
    HashWords words;
    std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
    for (auto& row : words.up) {
        for (std::uint64_t& word : row) {
            seed += 0x9e3779b97f4a7c15ULL;
            word = Mix(seed);
        }
    }
    for (auto& row : words.down) {
        for (int count = 1; count <= MAX_COLUMN; ++count) {
            seed += 0x9e3779b97f4a7c15ULL;
            row[count] = Mix(seed);
        }
    }
    return words;
}

constexpr HashWords HASH = MakeHashWords();

// What each face-down card of a draw-one column weighs more than the one above it (see Distance).
constexpr int DRAW_ONE_DEPTH_WEIGHT = 3;

} // namespace

Position Position::FromTable(const Table& table, int drawCount) {
    Position p;
    std::memset(&p, 0, sizeof p);
    p.drawCount = std::uint8_t(drawCount == 3 ? 3 : 1);
    std::fill(std::begin(p.spot), std::end(p.spot), NOWHERE);
    for (int k = 0; k < COLUMNS; ++k) {
        const auto& column = table.columns[k];
        p.length[k] = std::uint8_t(std::min<std::size_t>(column.size(), MAX_COLUMN));
        std::copy(column.begin(), column.begin() + p.length[k], p.cards[k]);
        p.faceDown[k] = std::uint8_t(table.faceDown[k]);
        for (int i = p.faceDown[k]; i < p.length[k]; ++i) {
            p.spot[p.cards[k][i]] = std::uint8_t(k << SPOT_SHIFT | i);
        }
        p.RehashColumn(k);
        if (p.length[k] > 0) {
            p.topMask |= std::uint64_t(1) << p.cards[k][p.length[k] - 1];
        }
    }
    p.talonLength = std::uint8_t(table.stock.size());
    for (std::size_t i = 0; i < table.stock.size(); ++i) {
        p.talon[i] = table.stock[i];
        p.talonMask |= 1ULL << table.stock[i];
    }
    std::fill(std::begin(p.pileOfSuit), std::end(p.pileOfSuit), std::int8_t(-1));
    for (int pile = 0; pile < FOUNDATIONS; ++pile) {
        const FoundationPile& f = table.foundations[pile];
        if (f.rank > 0) {
            p.foundation[f.suit] = std::uint8_t(f.rank);
            p.pileOfSuit[f.suit] = std::int8_t(pile);
        }
    }
    return p;
}

// Each column's room and the talon are copied whole, at fixed sizes, one after another into a
// buffer with room past the pack, each overwriting what the one before carried past its end: a few
// wide stores instead of a call per column.
void Position::Pack(Packed& out) const {
    std::uint8_t buffer[2 * CARDS];
    int at = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        std::memcpy(buffer + at, cards[k], MAX_COLUMN);
        // Every card lies in one place, so the columns and the talon hold at most a pack between them.
        at = std::min(at + length[k], CARDS);
    }
    std::memcpy(buffer + at, talon, CARDS);
    std::memcpy(out.cards, buffer, CARDS);
    std::memcpy(out.length, length, sizeof length);
    std::memcpy(out.faceDown, faceDown, sizeof faceDown);
    std::memcpy(out.foundation, foundation, sizeof foundation);
    std::memcpy(out.pileOfSuit, pileOfSuit, sizeof pileOfSuit);
    out.talonLength = talonLength;
    out.wastePos = wastePos;
    out.drawCount = drawCount;
}

// The card-by-card stores (the spots, the top cards, the talon's mask and the column hashes) are
// worked out afresh; the sum of the mixed column hashes wraps the same way however it was reached,
// so the key comes out as the one kept up to date move by move. Past its length, a column's room
// holds the cards after it in the pack, which nothing reads, as after any move.
Position Position::Unpack(const Packed& packed) {
    std::uint8_t buffer[CARDS + MAX_COLUMN + CARDS] = {};
    std::memcpy(buffer, packed.cards, CARDS);
    // Every other member is set below.
    Position p;
    p.talonMask = 0;
    p.topMask = 0;
    std::fill(std::begin(p.spot), std::end(p.spot), NOWHERE);
    int at = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        const int n = std::min<int>(packed.length[k], std::min(MAX_COLUMN, CARDS - at));
        p.length[k] = std::uint8_t(n);
        p.faceDown[k] = std::min(packed.faceDown[k], p.length[k]);
        std::memcpy(p.cards[k], buffer + at, MAX_COLUMN);
        at += n;
        for (int i = p.faceDown[k]; i < n; ++i) {
            p.spot[p.cards[k][i]] = std::uint8_t(k << SPOT_SHIFT | i);
        }
        if (n > 0) {
            p.topMask |= std::uint64_t(1) << p.cards[k][n - 1];
        }
        p.RehashColumn(k);
    }
    p.talonLength = std::uint8_t(std::min<int>(packed.talonLength, CARDS - at));
    std::memcpy(p.talon, buffer + at, CARDS);
    for (int i = 0; i < p.talonLength; ++i) {
        p.talonMask |= std::uint64_t(1) << p.talon[i];
    }
    p.wastePos = std::min(packed.wastePos, p.talonLength);
    std::memcpy(p.foundation, packed.foundation, sizeof p.foundation);
    std::memcpy(p.pileOfSuit, packed.pileOfSuit, sizeof p.pileOfSuit);
    p.drawCount = packed.drawCount;
    p.keySum = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        p.columnKey[k] = Mix(p.columnHash[k]);
        p.keySum += p.columnKey[k];
    }
    p.staleKeys = 0;
    return p;
}

bool Position::IsWon() const {
    return foundation[0] + foundation[1] + foundation[2] + foundation[3] == CARDS;
}

int Position::Mark(const Move& move, const ChainSteps* chains) const {
    const Step& step = move.Steps(chains)[0];
    constexpr int TO_FOUNDATION = CARDS;
    constexpr int TO_EMPTY = CARDS + 1;
    int card = 0;
    switch (step.kind) {
    case MoveKind::None:
        return 0;
    case MoveKind::TalonToFoundation:
    case MoveKind::TalonToColumn:
        card = talon[step.from - 1];
        break;
    case MoveKind::ColumnToFoundation:
        card = cards[step.from][length[step.from] - 1];
        break;
    case MoveKind::ColumnToColumn:
        card = cards[step.from][step.index];
        break;
    case MoveKind::FoundationToColumn:
        card = MakeCard(step.from, foundation[step.from]);
        break;
    }
    int onto = TO_FOUNDATION;
    if (step.kind == MoveKind::TalonToColumn || step.kind == MoveKind::ColumnToColumn ||
        step.kind == MoveKind::FoundationToColumn) {
        const int n = length[step.to];
        onto = n == 0 ? TO_EMPTY : cards[step.to][n - 1];
    }
    return card * (CARDS + 2) + onto;
}

// Face-down cards weigh four, cards not up and stock cards one. In draw-one a pile of face-down
// cards also weighs more the taller it is (its i-th card 3 (i - 1) more), so that the best-first
// search turns to the tall columns, whose cards come out only one at a time: over many deals that
// finds more draw-one wins early, while in draw-three the plain count does better.
int Position::Distance(int outOfReach) const {
    int down = 0;
    int depth = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        down += faceDown[k];
        depth += faceDown[k] * (faceDown[k] - 1) / 2;
    }
    int up = foundation[0] + foundation[1] + foundation[2] + foundation[3];
    int distance =
        4 * down + (drawCount == 1 ? DRAW_ONE_DEPTH_WEIGHT * depth : 0) + (CARDS - up) + talonLength;
    if (outOfReach != 0) {
        distance += outOfReach * (talonLength - std::popcount(ReachablePlaces()));
    }
    return distance;
}

std::uint64_t Position::Key() const {
    std::uint64_t columns = keySum;
    // A column changed since the keys were last refreshed counts with its current hash.
    for (unsigned stale = staleKeys; stale != 0; stale &= stale - 1) {
        int k = std::countr_zero(stale);
        columns += Mix(columnHash[k]) - columnKey[k];
    }
    // The waste size is left out (see Reach), except for the long talons that Reach has no bit
    // for: those positions are told apart by it, as each waste size on its own.
    std::uint64_t rest = talonMask;
    if (WasteReachesMore() && wastePos >= REACH_SIZES) {
        rest |= std::uint64_t(wastePos) << 56;
    }
    // The column sum is well mixed already, and an odd multiple keeps talons apart: one more mix
    // spreads both over the key.
    return Mix(columns + rest * 0x2545f4914f6cdd1dULL);
}

// In draw-three a waste of w cards reaches the talon places w, w + 3, w + 6 ..., the last place,
// and after a turn 3, 6, 9 ...: a waste of 0, 3, 6 ... cards or the whole talon reaches just the
// places after a turn, and a waste of w - 3 cards reaches all that w does (three cards drawn
// make the one into the other). In draw-one every waste size reaches every card.
std::uint8_t Position::Reach() const {
    const int w = wastePos;
    if (!WasteReachesMore() || w >= REACH_SIZES) {
        return 0;
    }
    // Bit 2 * (w / 3) + w % 3 - 1 for waste size w: the sizes of one remainder share a parity.
    const int bit = 2 * (w / 3) + w % 3 - 1;
    const unsigned sameRemainder = (bit & 1) != 0 ? 0xaau : 0x55u;
    return std::uint8_t(((2u << bit) - 1) & sameRemainder);
}

void Position::RehashColumn(int column) {
    std::uint64_t h = HASH.down[column][faceDown[column]];
    for (int i = faceDown[column]; i < length[column]; ++i) {
        h ^= HASH.up[i][cards[column][i]];
    }
    columnHash[column] = h;
    staleKeys |= std::uint8_t(1 << column);
}

[[gnu::always_inline]] inline void Position::RefreshKeys() {
    for (; staleKeys != 0; staleKeys &= std::uint8_t(staleKeys - 1)) {
        int k = std::countr_zero(staleKeys);
        const std::uint64_t key = Mix(columnHash[k]);
        keySum += key - columnKey[k];
        columnKey[k] = key;
    }
}

inline void Position::PushCard(int column, Card card) {
    if (length[column] > 0) {
        topMask &= ~(std::uint64_t(1) << cards[column][length[column] - 1]);
    }
    topMask |= std::uint64_t(1) << card;
    columnHash[column] ^= HASH.up[length[column]][card];
    staleKeys |= std::uint8_t(1 << column);
    spot[card] = std::uint8_t(column << SPOT_SHIFT | length[column]);
    cards[column][length[column]++] = card;
}

inline Card Position::PopCard(int column) {
    Card card = cards[column][--length[column]];
    topMask &= ~(std::uint64_t(1) << card);
    if (length[column] > 0) {
        topMask |= std::uint64_t(1) << cards[column][length[column] - 1];
    }
    spot[card] = NOWHERE;
    columnHash[column] ^= HASH.up[length[column]][card];
    staleKeys |= std::uint8_t(1 << column);
    return card;
}

void Position::Apply(const Move& move, std::vector<GameMove>* line, const ChainSteps* chains) {
    unsigned changed = 0;
    const Step* steps = move.Steps(chains);
    for (int i = 0; i < move.count; ++i) {
        changed |= PlayStep(steps[i], line);
    }
    // Nothing could go up before the move. Unless the move put a card up, which makes more cards
    // safe and brings up the next card of its suit, only a new top card of a column that it
    // changed can go up now: a card brought down from a foundation only makes fewer cards safe
    // (and lies on a column), the stock and waste only lose cards, and every other card lies
    // where it lay.
    if ((changed & PUT_UP) == 0) {
        bool any = false;
        for (; changed != 0 && !any; changed &= changed - 1) {
            any = ColumnTopGoesUp(std::countr_zero(changed));
        }
        if (!any) {
            // A run put on the smaller twin bares the larger one, which may go up in turn.
            const unsigned bared = PutRunsOnSmallerTwins(line);
            for (changed = bared; changed != 0 && !any; changed &= changed - 1) {
                any = ColumnTopGoesUp(std::countr_zero(changed));
            }
            if (!any) {
                RefreshKeys();
                return;
            }
        }
    }
    PlaySafeCards(line);
}

// Whether a column's top card may go up at once (see PlaySafeCards): it is the next card of its
// suit, and safe or lying on a card that takes it.
[[gnu::always_inline]] inline bool Position::ColumnTopGoesUp(int column) const {
    const int n = length[column];
    if (n <= faceDown[column]) {
        return false;
    }
    const bool onFaceUp = n > faceDown[column] + 1;
    return TopGoesUp(cards[column][n - 1], onFaceUp, onFaceUp ? cards[column][n - 2] : Card(0));
}

// Played in line where the search plays moves, which saves a call on every child.
[[gnu::always_inline]] inline unsigned Position::PlayStep(const Step& move, std::vector<GameMove>* line) {
    switch (move.kind) {
    case MoveKind::None:
        break;
    case MoveKind::TalonToFoundation:
        ToFoundation(TakeFromTalon(move.from, line), WASTE_PILE, line);
        return PUT_UP;
    case MoveKind::TalonToColumn: {
        PushCard(move.to, TakeFromTalon(move.from, line));
        if (line != nullptr) {
            line->push_back({std::uint8_t(WASTE_PILE), std::uint8_t(FIRST_COLUMN_PILE + move.to), 1});
        }
        // The waste may have come back to where a pass starts, or the stock's last card changed:
        // in draw-three that card may go up now (see PlaySafeCards).
        const bool lastMayGoUp = LastTalonCard() != 0 && Playable(talon[talonLength - 1]);
        return (1u << move.to) | (lastMayGoUp ? PUT_UP : 0);
    }
    case MoveKind::ColumnToFoundation: {
        ToFoundation(PopCard(move.from), FIRST_COLUMN_PILE + move.from, line);
        AfterColumnLeft(move.from);
        return PUT_UP;
    }
    case MoveKind::ColumnToColumn: {
        // Kept in locals: the card stores could otherwise alias every other member.
        const int from = move.from;
        const int to = move.to;
        const int first = move.index;
        const int count = length[from] - first;
        const int base = length[to];
        std::uint64_t fromHash = columnHash[from];
        std::uint64_t toHash = columnHash[to];
        // The run's top card stays a top card; the one it covers and the one it bares change.
        std::uint64_t tops = topMask;
        if (base > 0) {
            tops &= ~(std::uint64_t(1) << cards[to][base - 1]);
        }
        if (first > 0) {
            tops |= std::uint64_t(1) << cards[from][first - 1];
        }
        topMask = tops;
        for (int j = 0; j < count; ++j) {
            const Card card = cards[from][first + j];
            fromHash ^= HASH.up[first + j][card];
            toHash ^= HASH.up[base + j][card];
            cards[to][base + j] = card;
            spot[card] = std::uint8_t(to << SPOT_SHIFT | (base + j));
        }
        columnHash[from] = fromHash;
        columnHash[to] = toHash;
        length[from] = std::uint8_t(first);
        length[to] = std::uint8_t(base + count);
        staleKeys |= std::uint8_t(1 << from | 1 << to);
        if (line != nullptr) {
            line->push_back({std::uint8_t(FIRST_COLUMN_PILE + move.from),
                             std::uint8_t(FIRST_COLUMN_PILE + move.to), std::uint8_t(count)});
        }
        AfterColumnLeft(move.from);
        return (1u << move.from) | (1u << move.to);
    }
    case MoveKind::FoundationToColumn: {
        int pile = pileOfSuit[move.from];
        PushCard(move.to, FromFoundation(move.from));
        if (line != nullptr) {
            line->push_back({std::uint8_t(pile), std::uint8_t(FIRST_COLUMN_PILE + move.to), 1});
        }
        return 1u << move.to;
    }
    }
    return 0;
}

void Position::EmitDraws(int place, std::vector<GameMove>& line) const {
    const int n = talonLength;
    int p = wastePos;
    bool ahead = place > p && (drawCount == 1 || (place - p) % 3 == 0 || place == n);
    if (!ahead) {
        for (; p < n; p += std::min<int>(drawCount, n - p)) {
            line.push_back({STOCK_PILE, WASTE_PILE, std::uint8_t(std::min<int>(drawCount, n - p))});
        }
        line.push_back({WASTE_PILE, STOCK_PILE, std::uint8_t(n)});
        p = 0;
    }
    for (; p < place; p += std::min<int>(drawCount, n - p)) {
        line.push_back({STOCK_PILE, WASTE_PILE, std::uint8_t(std::min<int>(drawCount, n - p))});
    }
}

Card Position::TakeFromTalon(int place, std::vector<GameMove>* line) {
    if (line != nullptr && place != wastePos) {
        EmitDraws(place, *line);
    }
    Card card = talon[place - 1];
    // The cards behind it move up by one, sixteen at a time while the blocks stay inside the
    // array (what they carry past the talon's end is never read); a call would cost more.
    int q = place;
    for (; q < talonLength && q + 16 <= int(sizeof talon); q += 16) {
        std::uint8_t block[16];
        std::memcpy(block, talon + q, sizeof block);
        std::memcpy(talon + q - 1, block, sizeof block);
    }
    for (; q < talonLength; ++q) {
        talon[q - 1] = talon[q];
    }
    --talonLength;
    wastePos = std::uint8_t(place - 1);
    talonMask &= ~(1ULL << card);
    return card;
}

void Position::ToFoundation(Card card, int fromPile, std::vector<GameMove>* line) {
    int suit = SuitOf(card);
    if (pileOfSuit[suit] < 0) {
        // An ace goes to the first empty foundation, as a tap in the game sends it.
        bool used[FOUNDATIONS] = {};
        for (int s = 0; s < SUITS; ++s) {
            if (pileOfSuit[s] >= 0) {
                used[pileOfSuit[s]] = true;
            }
        }
        pileOfSuit[suit] = std::int8_t(std::find(used, used + FOUNDATIONS, false) - used);
    }
    ++foundation[suit];
    if (line != nullptr) {
        line->push_back({std::uint8_t(fromPile), std::uint8_t(pileOfSuit[suit]), 1});
    }
}

Card Position::FromFoundation(int suit) {
    Card card = MakeCard(suit, foundation[suit]);
    if (--foundation[suit] == 0) {
        pileOfSuit[suit] = -1;
    }
    return card;
}

void Position::AfterColumnLeft(int column) {
    const int n = length[column];
    if (n > 0 && faceDown[column] == n) {
        columnHash[column] ^=
            HASH.down[column][n] ^ HASH.down[column][n - 1] ^ HASH.up[n - 1][cards[column][n - 1]];
        staleKeys |= std::uint8_t(1 << column);
        spot[cards[column][n - 1]] = std::uint8_t(column << SPOT_SHIFT | (n - 1));
        --faceDown[column];
    }
}

// Looks only at the next card of each suit: where it lies, and whether it may go up at once.
//
// A safe card always may. So may a column's top card lying on a card that takes it: from up there it
// comes back down onto the same card in one move, and back up in one, so the two tables are one
// game, and the moves bring foundation cards down in chains that cover for the way back (see
// AddChains). In draw-one, a stock or waste card that is not safe yet also may when the card under
// it on the foundation is safe: draw-one reaches it at any time, and up there it can come down onto
// any card that it could be laid on from the stock, together with the card to be laid on it, while
// nothing can want the card under it down; so the table with it up can do all that the other could.
// In draw-three the same holds for the stock's last card (see LastTalonCard) while the waste
// reaches no more than a fresh pass does.
void Position::PlaySafeCards(std::vector<GameMove>* line) {
    bool played = true;
    while (played) {
        played = false;
        // A pass plays only the next cards that lie where they could go up from as it starts: on top
        // of a column, anywhere in the stock and waste in draw-one, the stock's last card in
        // draw-three.
        const std::uint64_t reachable = topMask | (drawCount == 1 ? talonMask : LastTalonCard());
        for (int suit = 0; suit < SUITS; ++suit) {
            if (foundation[suit] == RANKS) {
                continue;
            }
            const Card card = MakeCard(suit, foundation[suit] + 1);
            if (((reachable >> card) & 1) == 0) {
                continue;
            }
            const bool inTalon = ((talonMask >> card) & 1) != 0;
            const int k = ColumnOf(card);
            if (!inTalon && k < 0) {
                continue;
            }
            // In draw-one every talon card can be reached at any time, so taking one out loses
            // nothing; in draw-three it would shift the cards behind it, unless it is the last.
            if (inTalon) {
                if (!IsSafe(card) && (foundation[suit] == 0 || !IsSafe(Card(card - 1)))) {
                    continue;
                }
                int place = int(std::find(talon, talon + talonLength, card) - talon) + 1;
                ToFoundation(TakeFromTalon(place, line), WASTE_PILE, line);
                played = true;
                continue;
            }
            if (ColumnTopGoesUp(k)) {
                PopCard(k);
                ToFoundation(card, FIRST_COLUMN_PILE + k, line);
                AfterColumnLeft(k);
                played = true;
            }
        }
        if (!played) {
            for (unsigned bared = PutRunsOnSmallerTwins(line); bared != 0 && !played; bared &= bared - 1) {
                played = ColumnTopGoesUp(std::countr_zero(bared));
            }
        }
    }
    RefreshKeys();
}

namespace {
// The larger twin of each pair is of suit 1 or 3: the other suit of its colour is 0 or 2.
constexpr std::uint64_t SUIT_BITS = (std::uint64_t(1) << RANKS) - 1;
constexpr std::uint64_t LARGER = SUIT_BITS << RANKS | SUIT_BITS << (3 * RANKS);
} // namespace

// The larger twins that carry cards while the smaller one is a column's top card: only these can be
// out of order, and most of the time there are none. Looking at them is cheaper than walking the top
// runs of the changed columns.
[[gnu::always_inline]] inline std::uint64_t Position::TwinCarriers() const {
    // A face-up card that is not a top card carries cards.
    std::uint64_t found = ((topMask & ~LARGER) << RANKS) & ~topMask;
    for (std::uint64_t rest = found; rest != 0; rest &= rest - 1) {
        const int twin = std::countr_zero(rest);
        if (spot[twin] == NOWHERE) {
            found &= ~(std::uint64_t(1) << twin);
        }
    }
    return found;
}

// Twins are the two cards of one rank and colour. When one of them is a column's top card and the
// other carries a run, the run can move from the one to the other in a single move and back, so the
// two tables are one game. Keeping every run on the twin with the smaller card number makes them one
// position, which the search otherwise tells apart, for every such pair at once.
//
// The quick answer is played in line and the moves out of it: most positions have nothing to move.
[[gnu::always_inline]] inline unsigned Position::PutRunsOnSmallerTwins(std::vector<GameMove>* line) {
    if (staleKeys == 0) {
        return 0;
    }
    const std::uint64_t candidates = TwinCarriers();
    return candidates == 0 ? 0 : MoveRunsToSmallerTwins(candidates, line);
}

[[gnu::noinline]] unsigned Position::MoveRunsToSmallerTwins(std::uint64_t candidates,
                                                            std::vector<GameMove>* line) {
    // Only a column changed since the keys were last refreshed can hold a pair out of order: the
    // position before the move kept every pair in order.
    unsigned bared = 0;
    for (unsigned pending = staleKeys; pending != 0 && candidates != 0;) {
        const int x = std::countr_zero(pending);
        pending &= pending - 1;
        const int n = length[x];
        if (n <= faceDown[x]) {
            continue;
        }
        // Column x as the one whose top card is the smaller twin, then as the one with the larger
        // twin in its top run, carrying the cards above it (the smallest such twin first).
        const Card top = cards[x][n - 1];
        Card larger = Card(top + RANKS);
        int carrierColumn = -1;
        if (((LARGER >> top) & 1) == 0 && ((candidates >> larger) & 1) != 0 &&
            IsRunFrom(ColumnOf(larger), IndexOf(larger))) {
            carrierColumn = ColumnOf(larger);
        } else {
            for (std::uint64_t rest = candidates; rest != 0; rest &= rest - 1) {
                const Card twin = Card(std::countr_zero(rest));
                if (ColumnOf(twin) == x && IsRunFrom(x, IndexOf(twin))) {
                    larger = twin;
                    carrierColumn = x;
                    break;
                }
            }
            if (carrierColumn < 0) {
                continue;
            }
        }
        const int to = ColumnOf(Card(larger - RANKS));
        PlayStep({MoveKind::ColumnToColumn, std::uint8_t(carrierColumn), std::uint8_t(to),
                  std::uint8_t(IndexOf(larger) + 1)},
                 line);
        // The run's top card may be one that an earlier move here bared.
        bared |= 1u << carrierColumn | 1u << to;
        pending |= 1u << carrierColumn | 1u << to;
        candidates = TwinCarriers();
    }
    return bared;
}

void Position::FinishDecided(std::vector<GameMove>* line) {
    bool played = true;
    while (played && !IsWon()) {
        played = false;
        for (int k = 0; k < COLUMNS; ++k) {
            if (length[k] > 0 && Playable(cards[k][length[k] - 1])) {
                Card card = PopCard(k);
                ToFoundation(card, FIRST_COLUMN_PILE + k, line);
                AfterColumnLeft(k);
                played = true;
            }
        }
    }
}

} // namespace solver
