// The solver's game state: columns, foundations, and the stock and waste kept as one sequence.
#pragma once

#include "tools/solver/Cards.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace solver {

constexpr int MAX_COLUMN = 26;
// Draw-three waste sizes below this that Position::Reach tells apart: 1, 2, 4, 5, 7, 8, 10, 11, one
// bit each (the bits share a table slot with the key).
constexpr int REACH_SIZES = 12;

// One move as the game replays it: from pile, to pile, number of cards. A draw is stock to
// waste with the number of cards turned; turning the waste back is waste to stock with the
// number of waste cards.
struct GameMove {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint8_t count = 0;
    bool operator==(const GameMove&) const = default;
};

enum class MoveKind : std::uint8_t {
    None,
    TalonToFoundation,
    TalonToColumn,
    ColumnToFoundation,
    ColumnToColumn,
    FoundationToColumn
};

// One elementary move. A talon step names its card by its place in the stock-and-waste sequence
// (1-based: the waste holds that many cards once the card lies on top); the draws and turns that
// bring it there are implied. A column step names the bottom card of the moving run by its index
// in the source column. A foundation step names the suit in `from`.
struct Step {
    MoveKind kind = MoveKind::None;
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint8_t index = 0;
};

// The most steps one search move plays. A draw-three chain brings each foundation card down at most
// once (aces never) and ends with one card laid on it, which this bounds; the chains of draw-one,
// with stock cards among them, are cut off here (a longer one has never been seen).
constexpr int MAX_STEPS = 50;

// The steps of the longer moves, kept apart from the moves (see Move).
using ChainSteps = std::vector<Step>;

// One search move: a step, or a few steps played as one when the first ones are only worth making
// for the sake of the last (a card laid down only so that another card can go on it, a column
// emptied only so that a king can go into it, foundation cards brought down only so that a card
// can be laid on the last of them). Up to INLINE steps are kept in the move; a longer one keeps
// its steps in a ChainSteps store from `chain` on, which must outlive it.
struct Move {
    static constexpr int INLINE = 3;
    // Moves of this priority or more put a card up or turn a face-down card up.
    static constexpr std::uint8_t UP_PRIORITY = 130;
    Step steps[INLINE];
    std::uint8_t count = 0;
    std::uint8_t priority = 0;
    std::uint32_t chain = 0;

    // Appends a step to a move kept in line.
    void Add(const Step& next) { steps[count++] = next; }
    bool IsSingle(MoveKind kind) const { return count == 1 && steps[0].kind == kind; }
    const Step* Steps(const ChainSteps* chains) const {
        return count <= INLINE ? steps : chains->data() + chain;
    }
};

// A position of the game with every card known. The stock and waste are one sequence, the
// "talon", in the order the cards come off the stock; the first `wastePos` of them form the
// waste. Recycling sets `wastePos` back to 0 and keeps the order, which is exactly what turning
// the waste over does. Columns keep their places; Key() is the same for positions that differ
// only in the order of the columns or in how far the stock has been turned (in draw-three, Reach()
// tells those waste sizes apart, except for long wastes, which the key does).
//
// Apply() plays a move, turns up a column's new top card and then plays every card that can
// safely go to a foundation; when given a line it appends the game moves doing all of that,
// draws and turns included, naming the foundation pile the game would use. It expects a position
// with no card left that PlaySafeCards would play, as every position that Apply or PlaySafeCards
// leaves is.
class alignas(16) Position {
  public:
    static Position FromTable(const Table& table, int drawCount);

    // A position in 77 bytes instead of 448, for stores that keep many of them (the best-first
    // search's): the cards of the columns in order and then the talon's, with what else tells one
    // position from another. Everything else a position holds follows from these.
    struct Packed {
        std::uint8_t cards[CARDS];
        std::uint8_t length[COLUMNS];
        std::uint8_t faceDown[COLUMNS];
        std::uint8_t foundation[SUITS];
        std::int8_t pileOfSuit[SUITS];
        std::uint8_t talonLength;
        std::uint8_t wastePos;
        std::uint8_t drawCount;
    };
    void Pack(Packed& out) const;
    // The position packed, rebuilt with its hashes and keys up to date, as Apply leaves one: it has
    // the same key, reach, moves and children as the one packed.
    static Position Unpack(const Packed& packed);

    // The same as assigning. Every child position starts as a copy of its parent, and for a block
    // of this size the compiler's own copy (a string move) is slow to start; sixteen bytes at a
    // time, unrolled, is quicker.
    void CopyFrom(const Position& other) {
        using Block = std::uint64_t __attribute__((vector_size(16)));
        static_assert(sizeof(Position) % sizeof(Block) == 0);
        auto* to = reinterpret_cast<unsigned char*>(this);
        const auto* from = reinterpret_cast<const unsigned char*>(&other);
#pragma GCC unroll 32
        for (std::size_t i = 0; i < sizeof(Position); i += sizeof(Block)) {
            Block block;
            std::memcpy(&block, from + i, sizeof block);
            std::memcpy(to + i, &block, sizeof block);
        }
    }

    int DrawCount() const {
        return drawCount;
    }
    bool IsWon() const;
    // Nothing face down and the stock and waste empty: the rest goes up by itself.
    bool IsDecided() const {
        if (talonLength > 0) {
            return false;
        }
        for (int k = 0; k < COLUMNS; ++k) {
            if (faceDown[k] > 0) {
                return false;
            }
        }
        return true;
    }
    // How far the table is from won, for the best-first search: face-down cards weigh most. Each
    // stock or waste card that no number of draws can bring up now weighs `outOfReach` more.
    int Distance(int outOfReach = 0) const;
    std::uint64_t Key() const;
    // Which waste sizes reach every talon place this one reaches, for positions of one Key(): 0
    // when any does (a waste of 0, 3, 6 ... cards, the whole talon, or any in draw-one); else one
    // bit for each waste size at or below this one with the same remainder mod 3, this one's own
    // bit the highest. See StateTable::Insert.
    std::uint8_t Reach() const;

    // Appends the moves worth trying here, best first; the steps of long ones go to `chains`.
    void GenerateMoves(std::vector<Move>& out, ChainSteps& chains) const;
    void Apply(const Move& move, std::vector<GameMove>* line, const ChainSteps* chains = nullptr);
    void PlaySafeCards(std::vector<GameMove>* line);
    // Plays a decided position out to the end.
    void FinishDecided(std::vector<GameMove>* line);
    // A card that can never leave its column: the game is lost from here.
    bool HasStuckCard() const;
    // What a move does first, as one number below MARKS that does not depend on where the cards
    // lie: the card its first step moves (the lowest of a run) times 54, plus the card it lands on,
    // or 52 for a foundation and 53 for an empty column. A line found in draw-one names the same
    // marks as the draw-three moves that do the same (see Solver::SearchInTurn).
    static constexpr int MARKS = CARDS * (CARDS + 2);
    int Mark(const Move& move, const ChainSteps* chains) const;

  private:
    // Reachable talon places as a bit mask (bit q: place q).
    using Places = std::uint64_t;
    // What move generation works out once per position.
    struct MoveContext {
        Places places = 0;
        int empty = -1;            // the first empty column
        unsigned emptyColumns = 0; // all of them (bit k: column k)
        std::uint64_t next = 0;    // the next card of each suit, as a card mask
        // The columns' top cards, and per top card its column (left unset for the other cards).
        std::uint64_t tops = 0;
        std::uint8_t topColumn[CARDS];
        // Per column: the indices of the face-up cards that lie on the next card of its suit.
        std::uint32_t exposes[COLUMNS];
        // Per stock or waste card: its talon place. Left unset for the other cards, so that the
        // context is quick to start (see PlaceOf).
        std::uint8_t place[CARDS];

        // Whether `card` could go up now (wherever it lies).
        bool Next(Card card) const { return ((next >> card) & 1) != 0; }
    };

    bool Playable(Card card) const {
        return foundation[SuitOf(card)] == RankOf(card) - 1;
    }
    // Whether a column's top card `card` would go up at once (see ColumnTopGoesUp), given the
    // face-up card it lies on, if any.
    bool TopGoesUp(Card card, bool onFaceUp, Card under) const {
        return Playable(card) && (IsSafe(card) || (onFaceUp && Takes(under, card)));
    }
    // Whether a stock or waste card laid on column `column` would go straight up from there: then
    // the move is the same as playing it up.
    bool LaidDownGoesUp(Card card, int column) const {
        const int n = length[column];
        return TopGoesUp(card, n > 0, n > 0 ? cards[column][n - 1] : card);
    }
    // A card may go up without loss once nothing could ever want to lie on it: both cards of the
    // other colour one rank lower are up, and so is the other suit of its colour two ranks lower
    // (the cards that could lie on those). Aces and twos always may.
    bool IsSafe(Card card) const {
        return IsSafeOn(card, foundation);
    }
    // The same for the given foundation heights.
    static bool IsSafeOn(Card card, const std::uint8_t* heights) {
        const int suit = SuitOf(card);
        const int opposite = suit < 2 ? 2 : 0;
        const int limit =
            std::min(std::min(heights[opposite], heights[opposite + 1]) + 1, heights[suit ^ 1] + 2);
        return RankOf(card) <= std::max(2, limit);
    }
    // The column holding `card` face up (-1 when none) and its index there.
    int ColumnOf(Card card) const {
        return spot[card] == NOWHERE ? -1 : spot[card] >> SPOT_SHIFT;
    }
    int IndexOf(Card card) const {
        return spot[card] & ((1 << SPOT_SHIFT) - 1);
    }
    Places ReachablePlaces() const;
    // Whether the waste reaches more talon places than a fresh pass does: in draw-three, unless it
    // holds a multiple of three cards or the whole talon (see Reach).
    bool WasteReachesMore() const {
        return drawCount == 3 && wastePos % 3 != 0 && wastePos != talonLength;
    }
    // The talon place of `card`, or 0 when it is not in the stock or waste.
    int PlaceOf(Card card, const MoveContext& ctx) const {
        return ((talonMask >> card) & 1) != 0 ? ctx.place[card] : 0;
    }

    void AddColumnMoves(const MoveContext& ctx, std::vector<Move>& out) const;
    void AddEmptyingMoves(int column, const MoveContext& ctx, std::vector<Move>& out) const;
    void AddTalonMoves(const MoveContext& ctx, std::vector<Move>& out) const;
    // Draw-one's chains of stock and foundation cards (see the definition).
    struct DrawOneChain;
    void AddDrawOneChains(const MoveContext& ctx, std::vector<Move>& out, ChainSteps& chains) const;
    void LayForChain(DrawOneChain& chain, Card card) const;
    void PlaceChainCards(const MoveContext& ctx, DrawOneChain& chain, std::uint64_t free, unsigned empty,
                         int from, int index, Card base, std::vector<Move>& out, ChainSteps& chains) const;
    void EmitDrawOneChain(const MoveContext& ctx, const DrawOneChain& chain, int from, int index, Card base,
                          std::vector<Move>& out, ChainSteps& chains) const;
    // The cards a chain of moves has laid on columns, in order: each with whether it came from a
    // foundation and the card it was laid on (-1: an empty column).
    struct LaidCards {
        Card cards[MAX_STEPS];
        bool fromFoundation[MAX_STEPS];
        std::int8_t under[MAX_STEPS];
        int count = 0;

        void Lay(Card card, bool foundationCard, int onto) {
            cards[count] = card;
            fromFoundation[count] = foundationCard;
            under[count++] = std::int8_t(onto);
        }
        bool AllStay(int coveredLast) const;
    };
    // What a chain changes: the foundations and the columns' top cards.
    struct ChainTable {
        std::uint8_t foundation[SUITS];
        std::uint64_t tops;
        std::uint8_t topColumn[CARDS];
        // Per column: its top card (-1 when empty).
        std::int8_t topCard[COLUMNS];
        unsigned empty;

        // Lays `card` on column `to` as its new top card; answers the card it covers (-1: none).
        int Lay(Card card, int to) {
            const int under = topCard[to];
            if (under >= 0) {
                tops &= ~(std::uint64_t(1) << under);
            }
            tops |= std::uint64_t(1) << card;
            topColumn[card] = std::uint8_t(to);
            topCard[to] = std::int8_t(card);
            empty &= ~(1u << to);
            return under;
        }
    };
    // A chain being built: its steps so far, and where long moves keep their steps.
    struct ChainPath {
        Step steps[MAX_STEPS];
        int count = 0;
        ChainSteps* chains = nullptr;

        void Emit(const Step& last, int priority, std::vector<Move>& out) const;
    };
    // Leaves `table`, `path` and `laid` as it found them.
    void AddChains(const MoveContext& ctx, ChainTable& table, ChainPath& path, LaidCards& laid,
                   std::vector<Move>& out) const;
    ChainTable StartChain(const MoveContext& ctx) const;
    static bool SwapsWithLast(const ChainPath& path, const LaidCards& laid, const ChainTable& table,
                              Card card, int under);
    // Whether a foundation card could come down now.
    bool CanBringDown(const MoveContext& ctx) const;
    MoveContext Context() const;
    // The column `card` may go to, leaving column `from` (NO_COLUMN when it comes from elsewhere),
    // or -1 when none is worth trying.
    static constexpr int NO_COLUMN = COLUMNS;
    int Target(Card card, int from, const MoveContext& ctx) const;
    // The smaller of the two cards that take `card`, not a king: the cards of the other colour one
    // rank up are MakeCard(0 or 2, rank + 1) and the card one suit on.
    static Card SmallerTaker(Card card) {
        return Card((IsRed(card) ? 2 * RANKS : 0) + RankOf(card));
    }
    // The two cards that take `card` (not a king), as a card mask.
    static std::uint64_t LayersUnder(Card card) {
        const Card smaller = SmallerTaker(card);
        return (std::uint64_t(1) << smaller) | (std::uint64_t(1) << (smaller + RANKS));
    }
    // The column other than `from` whose top card takes `card` (not a king), given the top cards
    // and their columns, or -1.
    static int TakerColumn(Card card, std::uint64_t tops, const std::uint8_t* topColumn, int from);
    void AddKingFollowUps(const Move& first, int target, const MoveContext& ctx,
                          std::vector<Move>& out) const;

    // Moves a run from the larger of two twins onto the smaller one where that is a column's top
    // card (see the definition); answers which columns it changed (bit k: column k).
    unsigned PutRunsOnSmallerTwins(std::vector<GameMove>* line);
    // The larger twins that carry cards while the smaller one is a column's top card.
    std::uint64_t TwinCarriers() const;
    // The moves themselves, given TwinCarriers when it is not empty.
    unsigned MoveRunsToSmallerTwins(std::uint64_t candidates, std::vector<GameMove>* line);
    // Whether the cards of column `column` from index `first` up form one run, each on the one under it.
    bool IsRunFrom(int column, int first) const {
        for (int j = first + 1; j < length[column]; ++j) {
            if (!LiesOn(cards[column][j - 1], cards[column][j])) {
                return false;
            }
        }
        return true;
    }
    // In draw-three, the stock's last card (as a card mask) while the waste reaches no talon place
    // that a fresh pass does not (see WasteReachesMore), else 0. Drawing through the stock brings it
    // up at any time, as draw-one does every card, and taking it out moves no other card's place: a
    // fresh pass reaches what it reached before, and the card before it besides, as the new last.
    // Played up from there, the waste starts a fresh pass again, as it did. So it may go up on the
    // terms of draw-one's stock cards (see PlaySafeCards). Mid-pass it may not: the draws to it would
    // end the pass.
    std::uint64_t LastTalonCard() const {
        if (drawCount != 3 || talonLength == 0 || WasteReachesMore()) {
            return 0;
        }
        return std::uint64_t(1) << talon[talonLength - 1];
    }
    // Whether PlaySafeCards would play the column's top card.
    bool ColumnTopGoesUp(int column) const;
    // Plays one step; answers which columns got a new top card (bit k: column k), or PUT_UP when
    // the step put a card up or may have let the stock's last card go up (see LastTalonCard).
    static constexpr unsigned PUT_UP = 1u << COLUMNS;
    unsigned PlayStep(const Step& step, std::vector<GameMove>* line);
    Card TakeFromTalon(int place, std::vector<GameMove>* line);
    // The draws and turns that bring talon place `place` to the top of the waste.
    void EmitDraws(int place, std::vector<GameMove>& line) const;
    void ToFoundation(Card card, int fromPile, std::vector<GameMove>* line);
    Card FromFoundation(int suit);
    void AfterColumnLeft(int column);
    void RehashColumn(int column);
    void RefreshKeys();
    void PushCard(int column, Card card);
    Card PopCard(int column);

    // Per column: a hash of what lies in it, kept up to date card by card, and that hash mixed,
    // refreshed for the columns in `staleKeys` once a move is over; `keySum` is the sum of the
    // mixed hashes. (The wide members come first, so that the position packs tightly.)
    std::uint64_t columnHash[COLUMNS];
    std::uint64_t columnKey[COLUMNS];
    std::uint64_t keySum;
    std::uint64_t talonMask;
    // The columns' top cards, kept up to date card by card (see PutRunsOnSmallerTwins).
    std::uint64_t topMask;
    std::uint8_t cards[COLUMNS][MAX_COLUMN];
    std::uint8_t length[COLUMNS];
    std::uint8_t faceDown[COLUMNS];
    // Per face-up column card: its column and index, as column << SPOT_SHIFT | index; NOWHERE for
    // the other cards. Kept up to date card by card, so that move generation need not look.
    static constexpr int SPOT_SHIFT = 5;
    static constexpr std::uint8_t NOWHERE = 0xff;
    static_assert(MAX_COLUMN <= 1 << SPOT_SHIFT && COLUMNS << SPOT_SHIFT < NOWHERE);
    std::uint8_t spot[CARDS];
    std::uint8_t talon[CARDS];
    std::uint8_t talonLength;
    std::uint8_t wastePos;
    std::uint8_t staleKeys;
    std::uint8_t foundation[SUITS];
    // Which foundation pile holds each suit (-1 when none), so the line names the right pile.
    std::int8_t pileOfSuit[SUITS];
    std::uint8_t drawCount;
};

} // namespace solver
