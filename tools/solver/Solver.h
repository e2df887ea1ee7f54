// Thoughtful Klondike solver: depth-first search with a table of visited positions.
#pragma once

#include "tools/solver/Position.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace solver {

enum class Outcome : std::uint8_t { Winnable, NotWinnable, Unknown };

const char* OutcomeName(Outcome outcome);

// How much one solve may spend before it answers Unknown. maxBytes bounds all the memory that grows
// with the search: the table of visited positions (at most half of it), the best-first search's
// kept positions and queue, the depth-first path with its children, and the steps of long moves.
struct SolveLimits {
    std::uint64_t maxStates = 2'000'000;
    std::size_t maxBytes = std::size_t(128) << 20;
    // The depth-first search alone, with the whole budget. The tests ask for it: the first best-first
    // search settles every small table by itself, so a comparison on small tables would otherwise
    // never judge what the depth-first search alone cuts.
    bool depthFirstOnly = false;
    // The short draw-one try of draw three leaves each subtree that has outgrown its share: one
    // entered at depth d may hold subtreeRoot / 4^d positions, and at least subtreeFloor. With
    // cappedOnly that try alone answers, with the whole budget, in the table's own mode: the tests
    // ask for it with small shares, so that small tables have subtrees left (it must never call a
    // table lost then).
    std::uint64_t subtreeRoot = 400'000;
    std::uint64_t subtreeFloor = 500;
    bool cappedOnly = false;
};

struct SolveResult {
    Outcome outcome = Outcome::Unknown;
    // For a winnable table: the game moves from the table to the won game.
    std::vector<GameMove> line;
    std::uint64_t states = 0;
    double milliseconds = 0;
    // The most bytes the search held at once, by the solver's own count (see SolveLimits::maxBytes).
    std::size_t peakBytes = 0;
};

// Zeroed key slots in one block; large blocks ask for huge pages, since the table is probed at
// random and page-table misses would otherwise cost more than the probes. A block may use only the
// first size() of the slots it holds (see SetSize).
class SlotBlock {
  public:
    SlotBlock() = default;
    explicit SlotBlock(std::size_t count);
    // The bytes a block of count slots takes: whole huge pages.
    static std::size_t BytesFor(std::size_t count);
    SlotBlock(SlotBlock&& other) noexcept { Swap(other); }
    SlotBlock& operator=(SlotBlock&& other) noexcept {
        Swap(other);
        return *this;
    }
    ~SlotBlock();

    std::size_t size() const { return count; }
    std::size_t Capacity() const { return capacity; }
    // Uses the first `used` slots (at most Capacity()), leaving what they hold as it is.
    void SetSize(std::size_t used) { count = std::min(used, capacity); }
    std::size_t Bytes() const { return bytes; }
    std::uint64_t& operator[](std::size_t i) { return data[i]; }
    const std::uint64_t& operator[](std::size_t i) const { return data[i]; }
    std::uint64_t* begin() { return data; }
    std::uint64_t* end() { return data + count; }
    void Swap(SlotBlock& other) noexcept;

  private:
    std::uint64_t* data = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;
    std::size_t bytes = 0;
};

// An open-addressing set of position keys that grows up to a byte budget, with the waste sizes
// seen for each key (Position::Reach) in the top byte of its slot, where the key keeps 56 bits.
// Insert answers whether the position is new: neither seen nor reaching no more of the talon than
// one seen; Full() tells when the budget is spent and nothing more can be kept.
class StateTable {
  public:
    // The sizes Reset picks: the most slots the budget allows, the first size, and the bytes the
    // table may hold at once before the next Reset (the last growth included).
    struct Plan {
        std::size_t maxSlots = 0;
        std::size_t first = 0;
        std::size_t mostBytes = 0;
        // The slots of the block the searches share (see Reset).
        std::size_t shared = 0;
    };
    static Plan PlanFor(std::size_t maxBytes, std::uint64_t expectedKeys);
    // Empties the table for a search that expects to keep about `expectedKeys` keys. A table that
    // fits in the shared block starts there, in the block the search before left, and clears only
    // what it starts with; a larger one gets a block of its own, mapped afresh.
    void Reset(std::size_t maxBytes, std::uint64_t expectedKeys);
    // A position that reaches no talon place more than one already seen (the same but for the waste
    // size) is not new. Move generation asks of the waste only which talon places can be reached, so
    // the seen one has every move this one has; each leads to the same position (a talon move leaves
    // the waste where its card lay) or to one that again differs only in reaching more (any other move
    // leaves the waste as it is). So whatever wins from this one wins from the seen one, in as many
    // moves or fewer, and a search that runs out of moves has still tried every way to win.
    // Inline, for the search loop; growing is rare and stays out of line.
    bool Insert(std::uint64_t key, std::uint8_t reach) {
        key = StoredKey(key);
        const std::size_t mask = slots.size() - 1;
        // The waste size's own bit (see Position::Reach).
        const std::uint64_t own =
            reach == 0 ? 0 : std::uint64_t(std::uint8_t(0x80) >> std::countl_zero(reach)) << REACH_SHIFT;
        for (std::size_t i = Home(key) & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots[i];
            if ((slot << (64 - REACH_SHIFT)) == (key << (64 - REACH_SHIFT))) {
                // With no bits, any waste size seen reaches all that this one does.
                if (reach == 0 || ((slot >> REACH_SHIFT) & reach) != 0) {
                    return false;
                }
                slots[i] = slot | own;
                return true;
            }
            if (slot == 0) {
                slots[i] = key | own;
                break;
            }
        }
        if (++count > growAt) {
            AfterFilling();
        }
        return true;
    }
    void Prefetch(std::uint64_t key) const {
        __builtin_prefetch(&slots[Home(StoredKey(key)) & (slots.size() - 1)]);
    }
    bool Full() const { return full; }
    std::size_t Size() const { return count; }
    std::size_t Bytes() const { return slots.Bytes(); }
    // The bytes the table may hold at once before the next Reset, while growing included.
    std::size_t MostBytes() const { return std::max(slots.Bytes(), mostBytes); }

  private:
    // Past the growth mark: grows the table, or at the memory budget marks it full near the end.
    void AfterFilling();
    void SetGrowthMark();
    void Grow();
    // Puts the keys of the given slots (zero: none) into the table.
    void MoveIn(const std::uint64_t* first, const std::uint64_t* last);
    // A slot holds the key without its top byte, which holds the waste sizes; the slot's place
    // comes from the low bits, so that growing can move it. Never zero: zero marks a free slot.
    static constexpr int REACH_SHIFT = 56;
    static std::uint64_t StoredKey(std::uint64_t key) {
        key &= (std::uint64_t(1) << REACH_SHIFT) - 1;
        return key == 0 ? 1 : key;
    }
    static std::size_t Home(std::uint64_t slot) { return std::size_t(slot); }

    SlotBlock slots;
    std::size_t count = 0;
    // The number of keys past which the table grows (or, at the budget, may be full).
    std::size_t growAt = 0;
    std::size_t maxSlots = 0;
    // The bytes the table may hold at once in the current search.
    std::size_t mostBytes = 0;
    bool full = false;
};

// A list that grows by whole chunks of items, which never move: growing copies nothing and never
// holds an old block beside the new one, so what it holds is what it counts. Room is added only
// by AddChunk; push_back needs size() < capacity().
template <class T, std::size_t CHUNK = 128> class ChunkedList {
  public:
    std::size_t size() const { return count; }
    std::size_t capacity() const { return chunks.size() * CHUNK; }
    std::size_t Bytes() const { return capacity() * sizeof(T) + chunks.capacity() * sizeof(chunks[0]); }
    static constexpr std::size_t ChunkBytes() { return CHUNK * sizeof(T); }
    T& operator[](std::size_t i) { return chunks[i / CHUNK][i % CHUNK]; }
    const T& operator[](std::size_t i) const { return chunks[i / CHUNK][i % CHUNK]; }
    void push_back(const T& item) { (*this)[count++] = item; }
    void clear() { count = 0; }
    void AddChunk() { chunks.push_back(std::make_unique_for_overwrite<T[]>(CHUNK)); }
    void Release() {
        chunks.clear();
        chunks.shrink_to_fit();
        count = 0;
    }

  private:
    std::vector<std::unique_ptr<T[]>> chunks;
    std::size_t count = 0;
};

// Solves one table at a time, with every card known. The search visits each position (up to
// column order) once; its pruning only drops moves that cannot help, so running out of moves
// proves the table lost, while running out of budget answers Unknown. One solver per thread:
// it keeps its visited table between solves (reset before every search, so it carries nothing).
class Solver {
  public:
    explicit Solver(SolveLimits limits = {}) : limits(limits) {}
    SolveResult Solve(const Table& table, int drawCount);

  private:
    // The children of one position on the current search path that are new, the first `keptCount`
    // of `children`, with the moves to all of them: `kept` says which move leads to each new one, and
    // `next` which new one to descend into next.
    struct Level {
        std::vector<Position> children;
        std::vector<Move> moves;
        std::vector<std::uint16_t> kept;
        std::size_t keptCount = 0;
        std::size_t next = 0;
        // Where the steps of this level's long moves end in `chains`.
        std::size_t chainsEnd = 0;
        // The most children this level has had in the current solve.
        std::size_t used = 0;
    };

    Outcome SearchInTurn(const Table& table, const Position& root, std::uint64_t& states);
    Outcome Search(const Position& root, std::uint64_t budget, std::uint64_t& states);
    // Always expands the open position nearest to won (see Position::Distance, which gets
    // `outOfReach`); finds many wins sooner than depth-first, but keeps every position it has seen.
    Outcome BestFirst(const Position& root, int outOfReach, std::uint64_t budget, std::uint64_t& states);
    bool Expand(const Position& position, std::size_t depth, std::uint64_t& states);
    void Shake(std::vector<Move>& moves);
    // Builds `guide` from the winning line just found from `from` (in `winningPath` and `chains`).
    void GuideBy(const Position& from);
    // Orders a position's moves by `guide`; the search does so while it holds one.
    void FollowGuide(const Position& position, std::vector<Move>& moves);
    std::vector<Move> PathTo(std::size_t depth, const Move& last) const;
    // The bytes the search holds beside the visited table, and whether all of them, the table at the
    // size it may grow to included, are within the budget (noting the peak held).
    std::size_t BytesBesideTable() const;
    // What the levels kept from earlier solves may hold (more, and they are dropped).
    std::size_t RetainedLevelBytes() const;
    // The budget less the room kept for growth between two looks at it.
    std::size_t Usable() const;
    bool WithinBudget();
    void ReleaseStores();
    // Makes room in the best-first search's store for one more position, growing it only as far as
    // the budget allows; false when there is no room left.
    bool RoomToKeep();
    std::vector<GameMove> LineFor(const Table& table, int drawCount, const std::vector<Move>& path) const;

    SolveLimits limits;
    StateTable visited;
    std::vector<Level> levels;
    // The best-first search's positions, each with the one it came from and the move from there,
    // and its open ones ordered by distance to won (nearest on top, newest first among equals). They
    // are kept packed: a long search keeps a hundred thousand or more, and fresh pages cost a lot.
    struct Seen {
        Position::Packed position;
        std::uint32_t parent;
        Move move;
    };
    ChunkedList<Seen> seen;
    std::vector<std::pair<int, std::uint32_t>> open;
    std::vector<Move> scratch;
    // Every child of the position being expanded, before the table says which are new: most are
    // not, and building them here, where the cache keeps them, and moving only the new ones to their
    // level costs less than building all of them on the path.
    std::vector<Position> built;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint8_t> keyReaches;
    std::vector<Move> winningPath;
    // The steps of the long moves of the current search (see Move).
    ChainSteps chains;
    // Set while a search runs with a shaken move order: the sequence that shakes it.
    std::optional<Rng> shaker;
    // Per move mark (see Position::Mark): where a winning line of the same table in draw-one first
    // does it (1 for its first move), or 0 when it never does; empty when there is no such line.
    static constexpr std::uint16_t UNGUIDED = 0xffff;
    std::vector<std::uint16_t> guide;
    std::vector<std::uint16_t> guideRanks;
    // Whether the moves that put or turn a card up go before the guided ones.
    bool guideAfterUp = false;
    // Whether the guide waits, unused, for the searches that follow it.
    bool guideHeld = false;
    // Set while a depth-first search leaves each subtree that has outgrown its share (see
    // SolveLimits::subtreeRoot); `entered` holds the positions counted when the path entered each
    // level's child.
    bool capped = false;
    std::vector<std::uint64_t> entered;
    // The bytes the levels need in the current solve, and how many of them it has used.
    std::size_t levelBytes = 0;
    std::size_t levelsUsed = 0;
    std::size_t peakBytes = 0;
};

} // namespace solver
