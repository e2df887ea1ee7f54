// Thoughtful Klondike solver: depth-first search with a table of visited positions.
#pragma once

#include "tools/solver/Position.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace solver {

enum class Outcome : std::uint8_t { Winnable, NotWinnable, Unknown };

const char* OutcomeName(Outcome outcome);

// How much one solve may spend before it answers Unknown.
struct SolveLimits {
    std::uint64_t maxStates = 2'000'000;
    std::size_t maxTableBytes = std::size_t(32) << 20;
};

struct SolveResult {
    Outcome outcome = Outcome::Unknown;
    // For a winnable table: the game moves from the table to the won game.
    std::vector<GameMove> line;
    std::uint64_t states = 0;
    double milliseconds = 0;
};

// Zeroed key slots in one block; large blocks ask for huge pages, since the table is probed at
// random and page-table misses would otherwise cost more than the probes.
class SlotBlock {
public:
    SlotBlock() = default;
    explicit SlotBlock(std::size_t count);
    SlotBlock(SlotBlock&& other) noexcept { Swap(other); }
    SlotBlock& operator=(SlotBlock&& other) noexcept {
        Swap(other);
        return *this;
    }
    ~SlotBlock();

    std::size_t size() const { return count; }
    std::uint64_t& operator[](std::size_t i) { return data[i]; }
    const std::uint64_t& operator[](std::size_t i) const { return data[i]; }
    std::uint64_t* begin() { return data; }
    std::uint64_t* end() { return data + count; }
    void Swap(SlotBlock& other) noexcept;

private:
    std::uint64_t* data = nullptr;
    std::size_t count = 0;
    std::size_t bytes = 0;
};

// An open-addressing set of 64-bit position keys that grows up to a byte budget. Insert answers
// whether the key is new; Full() tells when the budget is spent and nothing more can be kept.
class StateTable {
public:
    // Empties the table for a search that expects to keep about `expectedKeys` keys.
    void Reset(std::size_t maxBytes, std::uint64_t expectedKeys);
    // Inline, for the search loop; growing is rare and stays out of line.
    bool Insert(std::uint64_t key) {
        key = key == 0 ? 1 : key;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = std::size_t(key) & mask;; i = (i + 1) & mask) {
            if (slots[i] == key) {
                return false;
            }
            if (slots[i] == 0) {
                slots[i] = key;
                break;
            }
        }
        if (++count > growAt) {
            AfterFilling();
        }
        return true;
    }
    void Prefetch(std::uint64_t key) const;
    bool Full() const { return full; }
    std::size_t Size() const { return count; }

private:
    // Past the growth mark: grows the table, or at the memory budget marks it full near the end.
    void AfterFilling();
    void SetGrowthMark();
    void Grow();

    SlotBlock slots;
    std::size_t count = 0;
    // The number of keys past which the table grows (or, at the budget, may be full).
    std::size_t growAt = 0;
    std::size_t maxSlots = 0;
    bool full = false;
};

// Solves one table at a time, with every card known. The search visits each position (up to
// column order) once; its pruning only drops moves that cannot help, so running out of moves
// proves the table lost, while running out of budget answers Unknown. One solver per thread:
// it keeps its buffers between solves.
class Solver {
public:
    explicit Solver(SolveLimits limits = {}) : limits(limits) {}
    SolveResult Solve(const Table& table, int drawCount);

private:
    // The children of one position on the current search path, with the moves to them: which of
    // them are new (the first `keptCount` entries of `kept`), and which of those to descend into
    // next.
    struct Level {
        std::vector<Position> children;
        std::vector<Move> moves;
        std::vector<std::uint16_t> kept;
        std::size_t keptCount = 0;
        std::size_t next = 0;
    };

    Outcome SearchInTurn(const Table& table, const Position& root, std::uint64_t& states);
    Outcome Search(const Position& root, std::uint64_t budget, std::uint64_t& states);
    // Always expands the open position nearest to won; finds many wins sooner than depth-first,
    // but keeps every position it has seen.
    Outcome BestFirst(const Position& root, std::uint64_t budget, std::uint64_t& states);
    bool Expand(const Position& position, std::size_t depth, std::uint64_t& states);
    void Shake(std::vector<Move>& moves);
    std::vector<Move> PathTo(std::size_t depth, const Move& last) const;
    static std::vector<GameMove> LineFor(const Table& table, int drawCount, const std::vector<Move>& path);

    SolveLimits limits;
    StateTable visited;
    std::vector<Level> levels;
    // The best-first search's positions, each with the one it came from and the move from there,
    // and its open ones ordered by distance to won (nearest on top, newest first among equals).
    struct Seen {
        Position position;
        std::uint32_t parent;
        Move move;
    };
    std::vector<Seen> seen;
    std::vector<std::pair<int, std::uint32_t>> open;
    std::vector<Move> scratch;
    std::vector<std::uint64_t> keys;
    std::vector<Move> winningPath;
    // Set while a search runs with a shaken move order: the sequence that shakes it.
    std::optional<Rng> shaker;
};

} // namespace solver
